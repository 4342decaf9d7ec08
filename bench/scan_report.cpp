#include "bench/scan_report.h"

#include "bench/scan_settings_folder.h"

#include "core/compare/compare_host.h"
#include "core/compare/folder_scan.h"
#include "core/compare/read_ahead_workers.h"
#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_transport.h"
#include "core/rows/file_row_store.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "core/system/date_text.h"
#include "core/system/termination_signals.h"
#include "core/system/user_locale.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>

namespace {

// Length of the valid UTF-8 sequence at the start of text, or 0 when it is not one.
std::size_t ValidSequenceLength(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    if (length == 3) {
        unsigned char second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) // overlong, surrogate
            return 0;
    } else if (length == 4) {
        unsigned char second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) // overlong, too large
            return 0;
    }
    return length;
}

void AppendHexByte(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

const char* RowKind(const CFileItem& item) {
    if (item.m_bFolderRow)
        return "folder";
    if (item.m_strSourceName.empty())
        return "target-only";
    if (item.m_strTargetName.empty())
        return "source-only";
    return "pair";
}

class ToolHost : public CompareHost {
public:
    explicit ToolHost(bool recurse) : m_bRecurse(recurse) {}
    bool IsComparing() const override { return true; }
    bool IsClosing() const override { return TerminationRequested(); }
    bool IsRecurseChecked() const override { return m_bRecurse; }
    void ShowSourceStatus(std::string_view) override {}
    void ShowTargetStatus(std::string_view) override {}
    FileRowStore& Rows() override { return m_rows; }
    void RepaintRows() override {}
    void PumpMessages() override {}
    void ReportInsertFailed() override { std::fputs("quendril-scan: Insert Item FAILED!\n", stderr); }
    void ReportOutOfMemory() override {
        std::fputs("quendril-scan: List control is out of memory\n", stderr);
        m_bOutOfMemory = true;
    }
    void ReportOutOfFileHandles() override {
        std::fputs("quendril-scan: Too many files are open: the comparison has stopped before the end, and "
                   "the list is incomplete.\n",
                   stderr);
        m_bOutOfHandles = true;
    }
    SshTransport* Transport() override { return m_pTransport; }
    void ReportRemoteError(std::string_view message) override {
        std::fprintf(stderr, "quendril-scan: %.*s\n", static_cast<int>(message.size()), message.data());
        m_bRemoteError = true;
    }
    void SetTransport(SshTransport* transport) { m_pTransport = transport; }
    bool HadRemoteError() const { return m_bRemoteError; }
    bool RanOutOfMemory() const { return m_bOutOfMemory; }
    bool RanOutOfHandles() const { return m_bOutOfHandles; }

private:
    bool m_bRecurse;
    bool m_bOutOfMemory = false;
    bool m_bOutOfHandles = false;
    bool m_bRemoteError = false;
    SshTransport* m_pTransport = nullptr;
    FileRowStore m_rows;
};

int Usage() {
    std::fputs("usage: quendril-scan [--recurse] [--filter-setting N] [--long-dates] [--workers N] "
               "[--read-ahead-budget BYTES] [--listing-lifetime MS] [--read-ahead-statistics] "
               "[--ssh-config FILE] [--ssh-program PATH] [--ssh-runtime FOLDER] SOURCE TARGET FILTER\n",
               stderr);
    return 2;
}

// A whole decimal number, nothing else.
template <typename Number> bool ParseNumber(std::string_view text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// The tool's settings store, in a folder of its own that is removed when the run ends.
class PrivateSettingsStore {
public:
    PrivateSettingsStore() {
        setenv("XDG_CONFIG_HOME", m_folder.Path().empty() ? "/nonexistent" : m_folder.Path().c_str(), 1);
        CloseSettingsStore();
    }
    ~PrivateSettingsStore() { CloseSettingsStore(); }

private:
    ScanSettingsFolder m_folder;
};

} // namespace

void AppendEscapedField(std::string& out, std::string_view text) {
    while (!text.empty()) {
        // Most names are plain printable ASCII: copy such a run in one go.
        std::size_t plain = 0;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 &&
               static_cast<unsigned char>(text[plain]) < 0x80 && text[plain] != '\\')
            ++plain;
        if (plain > 0) {
            out.append(text.data(), plain);
            text.remove_prefix(plain);
            continue;
        }
        unsigned char byte = static_cast<unsigned char>(text[0]);
        std::size_t length = ValidSequenceLength(text);
        if (length == 0) {
            AppendHexByte(out, byte);
            length = 1;
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20) {
            AppendHexByte(out, byte);
        } else {
            out.append(text.data(), length);
        }
        text.remove_prefix(length);
    }
}

void WriteScanReport(const FileRowStore& rows, std::FILE* out) {
    constexpr std::size_t kFlushSize = 64 * 1024;
    std::string buffer;
    buffer.reserve(kFlushSize + 4096);
    DateTextFormatter dates(UserTimeLocale());
    // The rows of one folder pair share its two folder texts: each is made and escaped once.
    std::string folder;
    FolderText shownFolder[2];
    std::string escapedFolder[2];
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        // A signal ends the report too (a write blocked on a full pipe returns for it).
        if (TerminationRequested())
            return;
        const CFileItem* item = rows.GetItemData(row);
        if (!item)
            continue;
        buffer += RowKind(*item);
        buffer += '\t';
        buffer += std::to_string(item->m_nDirection);
        int side = 0;
        for (auto [folderText, name] : {std::pair(&item->m_strSourceFolder, &item->m_strSourceName),
                                        std::pair(&item->m_strTargetFolder, &item->m_strTargetName)}) {
            if (!(*folderText == shownFolder[side]) || escapedFolder[side].empty()) {
                folder.clear();
                folderText->AppendTo(folder);
                escapedFolder[side].clear();
                AppendEscapedField(escapedFolder[side], folder);
                shownFolder[side] = *folderText;
            }
            buffer += '\t';
            buffer += escapedFolder[side++];
            buffer += '\t';
            AppendEscapedField(buffer, name->view());
        }
        // Most pairs have one time on both sides: its text is made once.
        std::size_t sourceDate = 0, sourceDateLength = 0;
        for (const FileDate* date : {&item->m_strSourceDate, &item->m_strTargetDate}) {
            buffer += '\t';
            if (date->empty())
                continue;
            if (date == &item->m_strTargetDate && sourceDateLength > 0 &&
                date->Value() == item->m_strSourceDate.Value()) {
                buffer.append(buffer, sourceDate, sourceDateLength);
                continue;
            }
            sourceDate = buffer.size();
            AppendEscapedField(buffer, dates.Format(date->Value(), item->m_bLongDates != 0));
            sourceDateLength = buffer.size() - sourceDate;
        }
        buffer += '\t';
        buffer += rows.GetMarkText(row);
        buffer += '\t';
        buffer += static_cast<char>('0' + rows.GetTagMark(row));
        buffer += '\n';
        if (buffer.size() >= kFlushSize) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    buffer += "counters";
    for (std::int32_t counter :
         {rows.SourceFiles(), rows.TargetFiles(), rows.TaggedToTarget(), rows.TaggedToSource()}) {
        buffer += '\t';
        buffer += std::to_string(counter);
    }
    buffer += '\n';
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fflush(out);
}

int RunScanTool(int argc, char** argv) {
    bool recurse = false, longDates = false, statistics = false;
    std::uint32_t filterSetting = 0;
    ReadAheadTuning tuning;
    SshSettings ssh;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!operands.empty() || arg.empty() || arg[0] != '-' || arg == "-") {
            operands.emplace_back(arg);
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                operands.emplace_back(argv[i]);
        } else if (arg == "--recurse") {
            recurse = true;
        } else if (arg == "--long-dates") {
            longDates = true;
        } else if (arg == "--read-ahead-statistics") {
            statistics = true;
        } else if (arg == "--workers" && i + 1 < argc) {
            if (!ParseNumber(argv[++i], tuning.workers) || tuning.workers < 0)
                return Usage();
        } else if (arg == "--read-ahead-budget" && i + 1 < argc) {
            if (!ParseNumber(argv[++i], tuning.budgetBytes))
                return Usage();
        } else if (arg == "--listing-lifetime" && i + 1 < argc) {
            std::int64_t milliseconds = 0;
            if (!ParseNumber(argv[++i], milliseconds) || milliseconds < 0)
                return Usage();
            tuning.listingLifetimeNs = milliseconds * 1'000'000;
        } else if (arg == "--ssh-config" && i + 1 < argc) {
            ssh.configFile = argv[++i];
        } else if (arg == "--ssh-runtime" && i + 1 < argc) {
            ssh.runtimeFolder = argv[++i];
        } else if (arg == "--ssh-program" && i + 1 < argc) {
            ssh.sshProgram = argv[++i];
        } else if (arg == "--filter-setting" && i + 1 < argc) {
            if (!ParseNumber(argv[++i], filterSetting))
                return Usage();
        } else {
            return Usage();
        }
    }
    if (operands.size() != 3)
        return Usage();

    // A signal ends the scan at its next check, or a report blocked on a full pipe, and the settings folder
    // goes as the run unwinds.
    InstallTerminationSignals(false);
    PrivateSettingsStore store;
    WriteSetting(OptionsSettings::FilterSetting, filterSetting);
    WriteSetting(OptionsSettings::LongDates, longDates ? 1 : 0);
    // The scan reads them from the store: one that could not keep them would list other rows.
    if (ReadSetting(OptionsSettings::FilterSetting) != filterSetting ||
        ReadSetting(OptionsSettings::LongDates) != (longDates ? 1u : 0u)) {
        std::fputs("quendril-scan: the settings could not be stored\n", stderr);
        return 4;
    }

    ToolHost host(recurse);
    // A remote folder text is reached through the system's ssh, which asks nothing here: keys, the agent
    // and the configuration must suffice.
    std::unique_ptr<SshTransport> transport;
    if (ParseFolderText(operands[0]).kind != FolderTextKind::Local ||
        ParseFolderText(operands[1]).kind != FolderTextKind::Local) {
        transport = std::make_unique<SshTransport>(ssh, nullptr);
        host.SetTransport(transport.get());
    }
    ReadAheadStatistics figures;
    const std::int64_t wallStart = ClockNanoseconds(CLOCK_MONOTONIC);
    const std::int64_t cpuStart = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    CompareFolderPair(host, operands[0], operands[1], operands[2], tuning, &figures);
    if (statistics)
        std::fprintf(
            stderr,
            "read-ahead: %d workers, %zu pairs read ahead, %zu listed by the walk (%zu of them read ahead "
            "too long before), %zu bytes ahead at most, %zu in the biggest listing, the oldest listing taken "
            "%.0f ms old; the walk took %.1f ms, %.1f ms of it on the processor\n",
            figures.workersStarted, figures.pairsReadAhead, figures.pairsListedByWalk, figures.pairsReadAgain,
            figures.peakBytesAhead, figures.biggestListing, figures.oldestTakenNs / 1e6,
            (ClockNanoseconds(CLOCK_MONOTONIC) - wallStart) / 1e6,
            (ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / 1e6);
    if (statistics && transport)
        std::fprintf(stderr, "remote: %zu requests for %zu entries listed\n", figures.remoteRequests,
                     figures.remoteEntries);
    if (TerminationRequested())
        return TerminationExitStatus();
    host.Rows().RecountTagged();
    try {
        WriteScanReport(host.Rows(), stdout);
    } catch (const std::bad_alloc&) {
        host.ReportOutOfMemory();
    }
    if (TerminationRequested())
        return TerminationExitStatus();
    return host.RanOutOfMemory() ? 1 : host.RanOutOfHandles() ? 3 : host.HadRemoteError() ? 5 : 0;
}
