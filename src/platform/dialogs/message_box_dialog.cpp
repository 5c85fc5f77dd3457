#include "platform/dialogs/message_box_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/window/native_window.h"
#include "platform/window/screen.h"

namespace Platform {

// Builds a small dialog with the text above a button row: No on the left, and Yes or OK on the
// right as the default button. The dialog is placed on the work area and its result is mapped to 1
// or 2.
int RunMessageBoxDialog(HWND owner, const QString &text, bool okOnly, const MessageBoxTexts &texts)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("106"));
    auto *label = new QLabel(text, &dialog);
    auto *no = new QPushButton(texts.no, &dialog);
    // Each button's object name is the result it gives.
    no->setObjectName(QStringLiteral("2"));
    auto *yes = new QPushButton(okOnly ? texts.ok : texts.yes, &dialog);
    yes->setObjectName(QStringLiteral("1"));
    yes->setDefault(true);
    // With okOnly the No button is still built but hidden, so the row shows only OK on the right.
    no->setVisible(!okOnly);
    auto *row = new QHBoxLayout;
    row->addWidget(no);
    row->addStretch(1);
    row->addWidget(yes);
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(label);
    column->addLayout(row);
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&] { dialog.done(1); });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&] { dialog.done(2); });
    // Centred on the primary screen's work area, where that monitor is.
    const RECT area = GetWorkArea();
    // The dialog is taken as 360 by 160 rather than measured: on a work area from 0 to 1920 wide,
    // left is (1920 − 360) / 2 = 780.
    dialog.move(area.left + (area.right - area.left - 360) / 2, area.top + (area.bottom - area.top - 160) / 2);
    const int answer = dialog.exec();
    // Any other result, such as 0 when the box is closed or Escape is pressed, becomes 2.
    return answer == 1 ? 1 : 2;
}

} // namespace Platform
