#include "core/system/date_text.h"

#include "core/system/user_locale.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/numsys.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kCachedDays = 256; // a power of two
constexpr std::int64_t kNoDay = INT64_MIN;
// ICU's calendars end some 5.8 million years either side of 1970.
constexpr std::int64_t kIcuYearLimit = 5000000;
// A change date before any date makes ICU's Gregorian calendar proleptic, as the C library's is.
constexpr UDate kNoJulianDates = -9.223372036854776e18;

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

void AppendNumber(std::string& out, std::int64_t value, int minDigits) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && p > digits);
    while (end - p < minDigits && p > digits)
        *--p = '0';
    out.append(p, end);
}

enum class Field : std::uint8_t {
    Literal,
    Era,
    Year,
    TwoDigitYear,
    MonthNumber,
    MonthName,
    Day,
    Weekday,
    AmPm,
    Hour0To23,
    Hour1To12,
    Hour0To11,
    Hour1To24,
    Minute,
    Second,
};

struct Piece {
    Field field = Field::Literal;
    int digits = 0;                 // least digits of a number
    std::vector<std::string> names; // by field value; a literal's text is names[0]
};

// Names from one of ICU's symbol getters, which report their count through the argument.
template <typename Getter> std::vector<std::string> Names(Getter getter) {
    int32_t count = 0;
    const icu::UnicodeString* names = getter(count);
    std::vector<std::string> out;
    for (int32_t i = 0; names && i < count; ++i)
        out.push_back(Utf8(names[i]));
    return out;
}

// The piece ICU renders for a run of one pattern letter, if ours renders it the same.
std::optional<Piece> PieceFor(char16_t letter, int count, const icu::DateFormatSymbols& symbols) {
    using Symbols = icu::DateFormatSymbols;
    const Symbols::DtContextType context =
        (letter == u'L' || letter == u'c') ? Symbols::STANDALONE : Symbols::FORMAT;
    Piece piece;
    piece.digits = count;
    switch (letter) {
    case u'G':
        if (count > 5)
            return std::nullopt;
        piece.field = Field::Era;
        piece.names = Names([&](int32_t& size) {
            return count == 5   ? symbols.getNarrowEras(size)
                   : count == 4 ? symbols.getEraNames(size)
                                : symbols.getEras(size);
        });
        if (piece.names.size() < 2)
            return std::nullopt;
        return piece;
    case u'y':
        piece.field = count == 2 ? Field::TwoDigitYear : Field::Year;
        return piece;
    case u'u':
        piece.field = Field::Year;
        return piece;
    case u'M':
    case u'L':
        if (count <= 2) {
            piece.field = Field::MonthNumber;
            return piece;
        }
        if (count > 5)
            return std::nullopt;
        piece.field = Field::MonthName;
        piece.names = Names([&](int32_t& size) {
            return symbols.getMonths(size, context,
                                     count == 3   ? Symbols::ABBREVIATED
                                     : count == 4 ? Symbols::WIDE
                                                  : Symbols::NARROW);
        });
        if (piece.names.size() < 12)
            return std::nullopt;
        return piece;
    case u'd':
        piece.field = Field::Day;
        return piece;
    case u'E':
    case u'c':
        if (count > 6 || (letter == u'c' && count < 3))
            return std::nullopt;
        piece.field = Field::Weekday;
        piece.names = Names([&](int32_t& size) {
            return symbols.getWeekdays(size, context,
                                       count == 4   ? Symbols::WIDE
                                       : count == 5 ? Symbols::NARROW
                                       : count == 6 ? Symbols::SHORT
                                                    : Symbols::ABBREVIATED);
        });
        if (piece.names.size() < 8) // [0] is empty; Sunday is 1
            return std::nullopt;
        return piece;
    case u'a':
        if (count > 3)
            return std::nullopt;
        piece.field = Field::AmPm;
        piece.names = Names([&](int32_t& size) { return symbols.getAmPmStrings(size); });
        if (piece.names.size() < 2)
            return std::nullopt;
        return piece;
    case u'H':
        piece.field = Field::Hour0To23;
        return piece;
    case u'h':
        piece.field = Field::Hour1To12;
        return piece;
    case u'K':
        piece.field = Field::Hour0To11;
        return piece;
    case u'k':
        piece.field = Field::Hour1To24;
        return piece;
    case u'm':
        piece.field = Field::Minute;
        return piece;
    case u's':
        piece.field = Field::Second;
        return piece;
    default:
        return std::nullopt;
    }
}

bool IsPatternLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A date or time pattern compiled for rendering with plain digits on the Gregorian calendar.
class FastPattern {
public:
    // Nothing when the pattern holds a letter or form ours does not render like ICU.
    static std::optional<FastPattern> Compile(const icu::UnicodeString& pattern,
                                              const icu::SimpleDateFormat& format) {
        FastPattern compiled;
        icu::UnicodeString literal;
        auto flush = [&] {
            if (!literal.isEmpty())
                compiled.m_pieces.push_back(Piece{Field::Literal, 0, {Utf8(literal)}});
            literal.remove();
        };
        const int32_t length = pattern.length();
        for (int32_t i = 0; i < length;) {
            const char16_t c = pattern[i];
            if (c == u'\'') {
                // '' is a quote; otherwise text up to the next lone quote is literal.
                if (i + 1 < length && pattern[i + 1] == u'\'') {
                    literal += u'\'';
                    i += 2;
                    continue;
                }
                for (++i; i < length; ++i) {
                    if (pattern[i] == u'\'') {
                        if (i + 1 < length && pattern[i + 1] == u'\'') {
                            literal += u'\'';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    literal += pattern[i];
                }
                continue;
            }
            if (!IsPatternLetter(c)) {
                literal += c;
                ++i;
                continue;
            }
            int32_t end = i;
            while (end < length && pattern[end] == c)
                ++end;
            std::optional<Piece> piece = PieceFor(c, end - i, *format.getDateFormatSymbols());
            // A number the locale gives its own digits for this field alone (roman months) is ICU's.
            if (!piece ||
                (piece->names.empty() && format.getNumberFormatForField(c) != format.getNumberFormat()))
                return std::nullopt;
            flush();
            compiled.m_pieces.push_back(std::move(*piece));
            i = end;
        }
        flush();
        return compiled;
    }

    // Years from 1 on; earlier ones need ICU's era rules.
    void Append(const LocalTimeFields& fields, std::string& out) const {
        for (const Piece& piece : m_pieces) {
            switch (piece.field) {
            case Field::Literal:
                out += piece.names[0];
                break;
            case Field::Era:
                out += piece.names[1];
                break;
            case Field::Year:
                AppendNumber(out, fields.year, piece.digits);
                break;
            case Field::TwoDigitYear:
                AppendNumber(out, fields.year % 100, 2);
                break;
            case Field::MonthNumber:
                AppendNumber(out, fields.month, piece.digits);
                break;
            case Field::MonthName:
                out += piece.names[fields.month - 1];
                break;
            case Field::Day:
                AppendNumber(out, fields.day, piece.digits);
                break;
            case Field::Weekday:
                out += piece.names[fields.weekday + 1];
                break;
            case Field::AmPm:
                out += piece.names[fields.hour < 12 ? 0 : 1];
                break;
            case Field::Hour0To23:
                AppendNumber(out, fields.hour, piece.digits);
                break;
            case Field::Hour1To12:
                AppendNumber(out, fields.hour % 12 == 0 ? 12 : fields.hour % 12, piece.digits);
                break;
            case Field::Hour0To11:
                AppendNumber(out, fields.hour % 12, piece.digits);
                break;
            case Field::Hour1To24:
                AppendNumber(out, fields.hour == 0 ? 24 : fields.hour, piece.digits);
                break;
            case Field::Minute:
                AppendNumber(out, fields.minute, piece.digits);
                break;
            case Field::Second:
                AppendNumber(out, fields.second, piece.digits);
                break;
            }
        }
    }

private:
    std::vector<Piece> m_pieces;
};

// One of the locale's patterns: ICU's formatter, and ours when the pattern allows.
class PatternText {
public:
    PatternText(icu::DateFormat* icuFormat, const icu::Locale& locale) : m_icu(icuFormat) {
        if (!m_icu)
            return;
        // The formatter renders local fields given as UTC, so that its calendar shows exactly the
        // fields the C library computed.
        std::unique_ptr<icu::Calendar> calendar(m_icu->getCalendar()->clone());
        calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
        if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
            UErrorCode status = U_ZERO_ERROR;
            gregorian->setGregorianChange(kNoJulianDates, status);
        }
        const bool gregorian = std::string_view(calendar->getType()) == "gregorian";
        m_icu->adoptCalendar(calendar.release());

        const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(m_icu.get());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberingSystem> digits(icu::NumberingSystem::createInstance(locale, status));
        if (!simple || !gregorian || U_FAILURE(status) || !digits ||
            std::string_view(digits->getName()) != "latn" || !simple->getDateFormatSymbols())
            return;
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        m_fast = FastPattern::Compile(pattern, *simple);
    }

    bool Append(const LocalTimeFields& fields, std::int64_t day, std::string& out) const {
        if (m_fast && fields.year >= 1) {
            m_fast->Append(fields, out);
            return true;
        }
        return AppendWithIcu(fields, day, out);
    }

    bool AppendWithIcu(const LocalTimeFields& fields, std::int64_t day, std::string& out) const {
        if (!m_icu || fields.year > kIcuYearLimit || fields.year < -kIcuYearLimit)
            return false;
        const std::int64_t seconds = day * 86400 + fields.hour * 3600 + fields.minute * 60 + fields.second;
        icu::UnicodeString text;
        UErrorCode status = U_ZERO_ERROR;
        m_icu->format(static_cast<UDate>(seconds) * 1000.0, text, nullptr, status);
        if (U_FAILURE(status))
            return false;
        text.toUTF8String(out);
        return true;
    }

private:
    std::unique_ptr<icu::DateFormat> m_icu;
    std::optional<FastPattern> m_fast;
};

struct DayText {
    std::int64_t day = kNoDay;
    std::string text;
};

} // namespace

struct DateTextFormatter::Impl {
    explicit Impl(const icu::Locale& locale)
        : shortDate(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale), locale),
          longDate(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale), locale),
          time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale), locale),
          shortDays(kCachedDays), longDays(kCachedDays) {}

    PatternText shortDate;
    PatternText longDate;
    PatternText time;
    std::vector<DayText> shortDays; // date texts by local day
    std::vector<DayText> longDays;
    FileTimeConverter converter;
    std::string text;
};

DateTextFormatter::DateTextFormatter(const std::string& icuLocale)
    : m_pImpl(std::make_unique<Impl>(icu::Locale::createFromName(icuLocale.c_str()))) {}

DateTextFormatter::~DateTextFormatter() = default;

std::string_view DateTextFormatter::Format(FileTimeValue value, bool longDates) {
    Impl& impl = *m_pImpl;
    LocalTimeFields fields;
    if (!impl.converter.LocalFields(value, fields))
        return {};
    const std::int64_t day = DaysFromCivil(fields.year, fields.month, fields.day);
    DayText& date =
        (longDates ? impl.longDays : impl.shortDays)[static_cast<std::uint64_t>(day) & (kCachedDays - 1)];
    if (date.day != day) {
        date.day = kNoDay;
        date.text.clear();
        if (!(longDates ? impl.longDate : impl.shortDate).Append(fields, day, date.text))
            return {};
        date.day = day;
    }
    impl.text = date.text;
    impl.text += ' ';
    if (!impl.time.Append(fields, day, impl.text))
        return {};
    return impl.text;
}

std::string DateTextFormatter::FormatWithIcu(FileTimeValue value, bool longDates) const {
    const time_t time = value;
    tm local{};
    if (!localtime_r(&time, &local))
        return {};
    const LocalTimeFields fields = LocalFieldsFromTm(local);
    const std::int64_t day = DaysFromCivil(fields.year, fields.month, fields.day);
    std::string text;
    if (!(longDates ? m_pImpl->longDate : m_pImpl->shortDate).AppendWithIcu(fields, day, text))
        return {};
    text += ' ';
    if (!m_pImpl->time.AppendWithIcu(fields, day, text))
        return {};
    return text;
}

std::string FormatFileTime(FileTimeValue value, bool longDates) {
    // Made again when the locale or the time zone of this thread's environment changes.
    thread_local std::unique_ptr<DateTextFormatter> formatter;
    thread_local std::string madeForLocale;
    thread_local std::optional<std::string> madeForZone;
    std::string locale = UserTimeLocale();
    const char* zone = std::getenv("TZ");
    if (!formatter || locale != madeForLocale || (zone != nullptr) != madeForZone.has_value() ||
        (zone && *madeForZone != zone)) {
        formatter = std::make_unique<DateTextFormatter>(locale);
        madeForLocale = std::move(locale);
        madeForZone = zone ? std::optional<std::string>(zone) : std::nullopt;
    }
    return std::string(formatter->Format(value, longDates));
}
