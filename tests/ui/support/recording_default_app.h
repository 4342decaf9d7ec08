#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A program of the test's own, registered in the test's data and configuration folders as the default for
// one content type: it writes each argument it is given as a line of a file.
class RecordingDefaultApp {
public:
    // mimeType such as "text/plain"; fieldCode "%f" for a path, "%u" for an address.
    RecordingDefaultApp(const std::string& mimeType, const std::string& fieldCode) {
        const std::filesystem::path data = std::getenv("XDG_DATA_HOME");
        const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
        m_record = data / "opened.txt";
        std::filesystem::create_directories(data / "applications");
        const std::filesystem::path script = data / "record-argument.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::ofstream(data / "applications" / "quendril-test-opener.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << script.string() << " "
            << fieldCode << "\nMimeType=" << mimeType << ";\n";
        std::ofstream(config / "mimeapps.list") << "[Default Applications]\n"
                                                << mimeType << "=quendril-test-opener.desktop\n";
        std::filesystem::remove(m_record);
    }

    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::ifstream record(m_record);
        for (std::string line; std::getline(record, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path m_record;
};
