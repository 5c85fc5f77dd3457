/*
 * Writes and reads plain text on the toolkit's system clipboard (not the selection). Both fail
 * when the application has no clipboard.
 */
#include "platform/editing/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Platform {

bool SetClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

bool GetClipboardText(QString *text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A null output pointer also fails, before the clipboard is read.
    if (!clipboard || !text) return false;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return false;
    QString read = data->text();
    // Text from the first zero character on is dropped, so "ab", a zero, then "cd" reads as "ab".
    const qsizetype zero = read.indexOf(QChar(u'\0'));
    if (zero >= 0) read.truncate(zero);
    *text = read;
    return true;
}

} // namespace Platform
