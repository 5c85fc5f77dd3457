/*
 * Builds and runs the about window: a picture, a name label and a text browser showing the HTML
 * page as AdjustAboutPage rewrites it, above an OK button. The browser does not follow links
 * itself; each clicked link goes to the desktop's URL handler. The window runs modally until OK or
 * closing, at no less than the caller's minimum size.
 */
#include "platform/dialogs/about_dialog.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/window/native_window.h"

namespace Platform {

QString AdjustAboutPage(const QString &html)
{
    // Drop any target a link brings and give every link target="_blank".
    QString page = html;
    // Matches a target attribute inside an opening a tag, with a double-quoted, single-quoted or
    // bare value, and captures everything before it.
    static const QRegularExpression target(
        QStringLiteral("(<a\\b[^>]*?)\\s+target\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // A tag with two targets, such as <a target=x target=y>, loses one per pass, so the
    // replacement repeats until none is left.
    while (page.contains(target))
        page.replace(target, QStringLiteral("\\1"));
    static const QRegularExpression anchor(
        QStringLiteral("<a\\b"), QRegularExpression::CaseInsensitiveOption);
    // Every opening a tag gets the attribute right after its name, whether or not it had a target
    // before.
    page.replace(anchor, QStringLiteral("<a target=\"_blank\""));
    return page;
}

void RunAboutDialog(HWND owner, const AboutDialogContent &content)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("103"));
    dialog.setWindowTitle(content.caption);
    auto *picture = new QLabel(&dialog);
    const QIcon icon(content.picturePath);
    QSize size(128, 128);
    const QList<QSize> sizes = icon.availableSizes();
    // The size stays 128 when the icon offers it or lists no sizes; otherwise the last listed size
    // is used.
    if (!sizes.isEmpty() && !sizes.contains(QSize(128, 128))) size = sizes.last();
    picture->setPixmap(icon.pixmap(size));
    picture->setAlignment(Qt::AlignHCenter);
    auto *name = new QLabel(content.nameAndVersion, &dialog);
    name->setObjectName(QStringLiteral("1025"));
    name->setAlignment(Qt::AlignHCenter);
    auto *browser = new QTextBrowser(&dialog);
    browser->setObjectName(QStringLiteral("1027"));
    // The browser does not open links itself, so anchorClicked alone handles them.
    browser->setOpenLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    browser->setStyleSheet(QStringLiteral("QTextBrowser { background: #f0f0f0; border: none; }"));
    QFile page(content.pagePath);
    // An unreadable page leaves the browser empty; the dialog still opens.
    if (page.open(QIODevice::ReadOnly))
        browser->setHtml(AdjustAboutPage(QString::fromUtf8(page.readAll())));
    QObject::connect(browser, &QTextBrowser::anchorClicked, &dialog,
        [](const QUrl &url) { QDesktopServices::openUrl(url); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 10, 20, 10);
    column->addWidget(picture);
    column->addWidget(name);
    column->addWidget(browser, 1);
    column->addWidget(buttons);
    const QSize hint = dialog.sizeHint();
    // The caller's minimum only enlarges the size the layout asks for; it never shrinks it.
    dialog.resize(std::max(hint.width(), content.minimumWidth),
        std::max(hint.height(), content.minimumHeight));
    dialog.exec();
}

} // namespace Platform
