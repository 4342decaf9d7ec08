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
// after every valid name and compare among themselves by their bytes.
class NameOrder {
public:
    explicit NameOrder(const std::string& icuLocale);
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // Writes a key whose byte order (memcmp, shorter first on a common prefix) is the name order;
    // two keys are equal exactly when their names are equal.
    void MakeKey(std::string_view name, std::string& key) const;

    // Negative, zero or positive, consistent with MakeKey.
    int Compare(std::string_view a, std::string_view b) const;

private:
    // Impl keeps scratch buffers that MakeKey and Compare reuse: one object serves one thread at a time.
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
