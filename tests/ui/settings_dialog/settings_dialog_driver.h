// Driving the modal settings dialog from a test: the steps run inside the dialog's own loop,
// and the lists and buttons are worked as the user works them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "platform/dialog_controls/combo_box.h"
#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/modal_dialog.h"
#include "settings/settings_store.h"
#include "ui/interfaces/settings_dialog_host.h"

namespace Zivi::Testing {

// Runs open, which runs the dialog modally, with the steps inside the dialog's loop. A
// dialog the steps leave open is ended with 99, so a failed step cannot hang the test.
inline int RunDialogSteps(SettingsDialogState &state, const std::function<int()> &open,
    const std::function<void()> &steps)
{
    QTimer::singleShot(0, [&state, steps] {
        const HWND opened = state.dialog;
        EXPECT_NE(opened, nullptr) << "the dialog is not open";
        if (opened) steps();
        if (state.dialog == opened) Platform::EndDialog(opened, 99);
    });
    return open();
}

inline QStringList ListEntries(HWND dialog, int id)
{
    QStringList entries;
    for (int i = 0; i < Platform::ComboBoxGetCount(dialog, id); ++i)
        entries.append(Platform::ComboBoxGetText(dialog, id, i));
    return entries;
}

// Picks the entry as the user does, which notifies the dialog.
inline void PickEntry(HWND dialog, int id, const QString &text)
{
    auto *list = qobject_cast<QComboBox *>(Platform::FindDialogItem(dialog, id));
    ASSERT_NE(list, nullptr);
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " is not listed";
    list->setCurrentIndex(index);
}

inline void PressButton(HWND dialog, int id)
{
    auto *button = qobject_cast<QPushButton *>(Platform::FindDialogItem(dialog, id));
    ASSERT_NE(button, nullptr);
    button->click();
}

// A stored setting; nullopt when it was never written.
inline std::optional<QString> StoredString(QStringView name)
{
    QString text;
    if (ReadSettingString(name, &text) != kSettingsOk) return std::nullopt;
    return text;
}

inline std::optional<std::uint32_t> StoredDword(QStringView name)
{
    std::uint32_t value = 0;
    if (ReadSettingDword(name, &value) != kSettingsOk) return std::nullopt;
    return value;
}

} // namespace Zivi::Testing
