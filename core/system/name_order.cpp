#include "core/system/name_order.h"

#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>

// Key layout:
//   valid UTF-8:   0x01, ICU sort key of the folded name (ends in its only 0x00)
//   invalid UTF-8: 0x02, 0x00
// The class byte puts every invalid name after every valid one. ICU sort keys end in 0x00 and hold no other
// 0x00, so two different sort keys first differ at or before the shorter one's 0x00, and there the longer
// one has a greater byte. The sort key is taken from the folded name, not the original, so names that fold
// alike get the same key in every locale. Equal keys leave the order to the folded forms: keeping those out
// of the key makes it shorter by about the name's length.
//
// A name that is not valid UTF-8 is folded too, each byte that is not part of a valid character taken as a
// character of its own without case (U+DC00 plus the byte, a lone surrogate, which no valid name holds):
// so "bad\xff" and "BAD\xff" are one name, and so are "\xc3\x84\xff" and "a\xcc\x88\xff", while
// "\xe9" and "\xc9" stay two.

namespace {

constexpr char kValidClass = '\x01';
constexpr char kInvalidClass = '\x02';
constexpr char16_t kInvalidByte = 0xDC00;

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

} // namespace

struct NameOrder::Impl {
    std::unique_ptr<UCollator, CollatorCloser> collator;
    const UNormalizer2* nfc = nullptr;

    // Scratch space reused from name to name; this is why one NameOrder serves one thread at a time.
    std::u16string decoded;
    std::u16string normalised;
    std::u16string folded;
    std::u16string otherFolded;

    bool FoldName(std::string_view name, std::u16string& out);
    // Into decoded; false when the name is not valid UTF-8 (its invalid bytes then kInvalidByte plus the
    // byte).
    bool DecodeUtf8(std::string_view name);
    void NormaliseNfc(std::u16string& text);
    void FoldCase(std::u16string& out) const;
    void AppendSortKey(const std::u16string& text, std::string& key) const;
    // The name order; without collate, the order of names whose keys are equal.
    int CompareFolded(std::string_view a, std::string_view b, bool collate);
};

// Writes the simple-case-folded NFC form of the name to `out`; false for invalid UTF-8.
bool NameOrder::Impl::FoldName(std::string_view name, std::u16string& out) {
    if (IsAscii(name)) {
        // ASCII is already NFC, and its simple case folding is lower-casing.
        out.resize(name.size());
        for (size_t i = 0; i < name.size(); ++i)
            out[i] = static_cast<char16_t>(AsciiLower(name[i]));
        return true;
    }
    const bool valid = DecodeUtf8(name);
    // Fold the NFC form, then bring the result back to NFC: folding can undo a composition.
    NormaliseNfc(decoded);
    FoldCase(out);
    NormaliseNfc(out);
    return valid;
}

bool NameOrder::Impl::DecodeUtf8(std::string_view name) {
    decoded.resize(name.size()); // UTF-16 never needs more units than UTF-8 has bytes
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    int32_t in = 0;
    size_t out = 0;
    bool valid = true;
    while (in < length) {
        const int32_t start = in;
        UChar32 c;
        U8_NEXT(bytes, in, length, c); // rejects overlong forms, surrogates and values past U+10FFFF
        if (c < 0) {
            // Only the first byte stands alone: the next may begin a valid character.
            valid = false;
            in = start + 1;
            decoded[out++] = static_cast<char16_t>(kInvalidByte + bytes[start]);
            continue;
        }
        if (U_IS_BMP(c)) {
            decoded[out++] = static_cast<char16_t>(c);
        } else {
            decoded[out++] = U16_LEAD(c);
            decoded[out++] = U16_TRAIL(c);
        }
    }
    decoded.resize(out);
    return valid;
}

void NameOrder::Impl::NormaliseNfc(std::u16string& from) {
    if (!nfc)
        return;
    std::u16string& scratch = normalised;
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(from.size());
    const int32_t done = unorm2_spanQuickCheckYes(nfc, from.data(), length, &status);
    if (U_FAILURE(status) || done == length)
        return;
    scratch.assign(from, 0, static_cast<size_t>(done));
    scratch.resize(std::max<size_t>(from.size() * 2, 16));
    for (;;) {
        status = U_ZERO_ERROR;
        const int32_t written =
            unorm2_normalizeSecondAndAppend(nfc, scratch.data(), done, static_cast<int32_t>(scratch.size()),
                                            from.data() + done, length - done, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            scratch.resize(static_cast<size_t>(written));
            continue;
        }
        if (U_FAILURE(status))
            return;
        scratch.resize(static_cast<size_t>(written));
        from.swap(scratch);
        return;
    }
}

// Simple (one code point to one code point) default case folding of `decoded` into `out`.
void NameOrder::Impl::FoldCase(std::u16string& out) const {
    out.resize(decoded.size() + 8);
    const auto length = static_cast<int32_t>(decoded.size());
    int32_t in = 0;
    size_t at = 0;
    while (in < length) {
        UChar32 c;
        U16_NEXT(decoded.data(), in, length, c);
        c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        if (at + 2 > out.size())
            out.resize(out.size() * 2);
        if (U_IS_BMP(c)) {
            out[at++] = static_cast<char16_t>(c);
        } else {
            out[at++] = U16_LEAD(c);
            out[at++] = U16_TRAIL(c);
        }
    }
    out.resize(at);
}

void NameOrder::Impl::AppendSortKey(const std::u16string& text, std::string& key) const {
    if (!collator)
        return;
    const size_t start = key.size();
    const auto length = static_cast<int32_t>(text.size());
    size_t capacity = text.size() * 3 + 16;
    for (;;) {
        key.resize(start + capacity);
        const int32_t needed =
            ucol_getSortKey(collator.get(), text.data(), length,
                            reinterpret_cast<uint8_t*>(key.data() + start), static_cast<int32_t>(capacity));
        if (needed <= 0) {
            key.resize(start);
            return;
        }
        if (static_cast<size_t>(needed) <= capacity) {
            key.resize(start + static_cast<size_t>(needed));
            return;
        }
        capacity = static_cast<size_t>(needed);
    }
}

NameOrder::NameOrder(const std::string& icuLocale) : m_pImpl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    m_pImpl->nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        m_pImpl->nfc = nullptr;

    // An unknown locale falls back to the root collation; only a hard failure leaves no collator, and then
    // the order is the folded bytes alone, which is still total and pairs the same names.
    status = U_ZERO_ERROR;
    m_pImpl->collator.reset(ucol_open(icuLocale.c_str(), &status));
    if (U_FAILURE(status)) {
        m_pImpl->collator.reset();
        return;
    }
    ucol_setStrength(m_pImpl->collator.get(), UCOL_SECONDARY);
    ucol_setAttribute(m_pImpl->collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
}

NameOrder::~NameOrder() = default;

void NameOrder::AppendKey(std::string_view name, std::string& keys) const {
    Impl& impl = *m_pImpl;
    if (!impl.FoldName(name, impl.folded)) {
        keys.push_back(kInvalidClass);
        keys.push_back('\0');
        return;
    }
    keys.push_back(kValidClass);
    impl.AppendSortKey(impl.folded, keys);
    // Without a collator (or when it fails) every valid name has the same key.
    if (keys.back() != '\0')
        keys.push_back('\0');
}

// The collator on the folded forms, then the folded forms in code point order.
int NameOrder::Compare(std::string_view a, std::string_view b) const {
    return m_pImpl->CompareFolded(a, b, true);
}

int NameOrder::CompareTied(std::string_view a, std::string_view b) const {
    return m_pImpl->CompareFolded(a, b, false);
}

int NameOrder::Impl::CompareFolded(std::string_view a, std::string_view b, bool collate) {
    const bool validA = FoldName(a, folded);
    const bool validB = FoldName(b, otherFolded);
    if (validA != validB)
        return validA ? -1 : 1;
    // Invalid names all have the one key: the collator has no part in their order.
    const auto lengthA = static_cast<int32_t>(folded.size());
    const auto lengthB = static_cast<int32_t>(otherFolded.size());
    int order = 0;
    if (validA && collate && collator)
        order = ucol_strcoll(collator.get(), folded.data(), lengthA, otherFolded.data(), lengthB);
    if (order == 0)
        order = u_strCompare(folded.data(), lengthA, otherFolded.data(), lengthB, true);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
