// Points the per-user folders at a fresh temporary folder for the life of the object: the
// state folder (the log and the working folder) at Root()/state, the settings at
// Root()/config and the home, and with it the documents folder, at Root(). The variables are
// put back as they were when it ends.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_environment.h"

namespace Zivi::Testing {

class PrivateFolders {
public:
    PrivateFolders()
    {
        if (!root_.isValid())
            ADD_FAILURE() << "no temporary folder: " << root_.errorString().toStdString();
        environment_.Set("XDG_STATE_HOME", (Root() + QStringLiteral("/state")).toLocal8Bit());
        environment_.Set("XDG_CONFIG_HOME", ConfigFolder().toLocal8Bit());
        environment_.Set("HOME", Root().toLocal8Bit());
    }

    // Without a temporary folder the variables name folders below a file, which nothing can
    // create, so that no test writes into the real ones.
    QString Root() const { return root_.isValid() ? root_.path() : QStringLiteral("/dev/null"); }
    // $XDG_CONFIG_HOME, without a closing "/".
    QString ConfigFolder() const { return Root() + QStringLiteral("/config"); }
    // The program's own folder in the state folder, with a closing "/".
    QString StateFolder() const { return Root() + QStringLiteral("/state/docuvio-pro/"); }
    std::string ReadLog() const
    {
        std::ifstream file((StateFolder() + QStringLiteral("QuarvelSoftLog.txt")).toStdString());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    QTemporaryDir root_;
    ScopedEnvironment environment_;
};

} // namespace Zivi::Testing
