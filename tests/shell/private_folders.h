// Points the program's per-user folders (settings, log, working folder) at a fresh temporary
// folder for the life of a test.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <QTemporaryDir>

namespace Zivi::Testing {

class PrivateFolders {
public:
    PrivateFolders()
    {
        setenv("XDG_STATE_HOME", (root_.path() + "/state").toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", (root_.path() + "/config").toUtf8().constData(), 1);
    }
    std::string StateFolder() const { return (root_.path() + "/state/docuvio-pro/").toStdString(); }
    std::string Root() const { return root_.path().toStdString(); }
    std::string ReadLog() const
    {
        std::ifstream file(StateFolder() + "QuarvelSoftLog.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    QTemporaryDir root_;
};

} // namespace Zivi::Testing
