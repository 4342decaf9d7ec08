#pragma once

#include <memory>
#include <string>
#include <string_view>

// The one comparison of file names, used both to put a side's names in order and to pair them.
//
// Two names are equal exactly when they are the same after Unicode simple case folding and NFC
// normalisation: "Readme.txt" equals "README.TXT", a name in NFD equals its NFC form, and "résumé" never
// equals "resume". Equal names pair. Different names are ordered by the user's locale (an ICU collator at
// secondary strength, so case does not decide the order), with ties between names the collator cannot tell
// apart broken by their folded bytes, which keeps the order total. Names that are not valid UTF-8 sort
// after every valid name and are folded alike, each byte that is not part of a valid character standing
// for itself, without case: "bad\xff" equals "BAD\xff". Among themselves they are ordered by their
// folded forms in code point order, without the collator.
class NameOrder {
public:
    explicit NameOrder(const std::string& icuLocale);
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // Appends the name's collation key and a NUL; the key holds no other NUL. Where two names' keys differ,
    // their byte order (unsigned, as strcmp) is the name order. Names the collator cannot tell apart (the
    // same but for case, or for characters it ignores) have equal keys, and CompareTied orders them.
    void AppendKey(std::string_view name, std::string& keys) const;

    // Negative, zero or positive: the name order.
    int Compare(std::string_view a, std::string_view b) const;
    // Compare for two names whose keys are equal, without the collator: by their folded forms.
    int CompareTied(std::string_view a, std::string_view b) const;

private:
    // Impl keeps scratch buffers that MakeKey and Compare reuse: one object serves one thread at a time.
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
