/*
 * Shows the platform message box with an OK label that is not translated and Yes and No taken from
 * the text table, falling back to English when a lookup comes back empty.
 */
#include "ui/dialogs/message_box.h"

#include "platform/dialogs/message_box_dialog.h"
#include "settings/text_table.h"

namespace Zivi {

int ShowMessageBox(HWND owner, const QString &text, bool okOnly)
{
    auto lookup = [](const char16_t *key, const char16_t *fallback) {
        const QString found = LookupText(key);
        return found.isEmpty() ? QString::fromUtf16(fallback) : found;
    };
    const Platform::MessageBoxTexts texts { QStringLiteral("OK"), lookup(u"Yes", u"Yes"),
        lookup(u"No", u"No") };
    return Platform::RunMessageBoxDialog(owner, text, okOnly, texts);
}

} // namespace Zivi
