// A fixture that points $XDG_CONFIG_HOME at a fresh temporary folder for each test.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Saves the caller's XDG_CONFIG_HOME in SetUp and restores it in TearDown; the temporary folder
// itself is removed when the fixture is destroyed.
class TemporaryConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // qgetenv returns a null array when the variable is unset, and TearDown uses that to unset
        // it again instead of setting it to empty.
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_savedConfigHome.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        }
    }
    QString Folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedConfigHome;
};
