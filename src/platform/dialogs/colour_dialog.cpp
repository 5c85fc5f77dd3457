/*
 * Runs a colour dialog made of the toolkit's colour chooser, embedded without its own buttons, an
 * opacity row whose slider and edit stay in step, and OK and Cancel. Colour and opacity changes
 * and mouse movement call the caller's preview, and a filter sends Escape and Enter in the chooser
 * to the outer dialog. Custom colours are loaded from the caller's 16 entries before the dialog
 * and written back after it, accepted or not, while colour and opacity are written out only on OK.
 */
#include "platform/dialogs/colour_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/window/native_window.h"

namespace Platform {

namespace {

    // Mouse moves and releases anywhere over the dialog preview the colour again.
    class PreviewOnMouse : public QObject {
    public:
        // Holds the preview callback; the filter is installed on the dialog and on every child
        // that exists when it is installed.
        explicit PreviewOnMouse(std::function<void()> preview)
            : preview_(std::move(preview))
        {
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Events are only watched, never eaten, so the children still get them.
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)
                preview_();
            return false;
        }

    private:
        std::function<void()> preview_;
    };

    // The embedded chooser is a dialog of its own: Escape would close it alone, leaving an
    // empty frame, and Enter would press its screen-picking button. Both keys go to our dialog
    // instead: Escape cancels it, Enter presses OK.
    class KeysToDialog : public QObject {
    public:
        // Holds the outer dialog and its OK button; both outlive the filter inside
        // RunColourDialog.
        KeysToDialog(QDialog *dialog, QPushButton *ok)
            : dialog_(dialog)
            , ok_(ok)
        {
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress) return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad modifier is ignored so the keypad's Enter counts; any other modifier
            // leaves the key to the chooser.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers != Qt::NoModifier) return false;
            if (key->key() == Qt::Key_Escape) {
                dialog_->reject();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ok_->click();
                return true;
            }
            // Other keys go on to the chooser.
            return false;
        }

    private:
        QDialog *dialog_;
        QPushButton *ok_;
    };

    // The chooser's own labels, without their mnemonics, to the texts of the program's table.
    // Its third field is the HSV value (pure blue shows 255), so it is labelled as a value,
    // not as the luminance the table's "Lum:" names.
    const std::map<QString, QString> kChooserTexts {
        { QStringLiteral("Basic colors"), QStringLiteral("Basic colors:") },
        { QStringLiteral("Custom colors"), QStringLiteral("Custom colors:") },
        { QStringLiteral("Hue:"), QStringLiteral("Hue:") },
        { QStringLiteral("Sat:"), QStringLiteral("Sat:") },
        { QStringLiteral("Val:"), QStringLiteral("Val:") },
        { QStringLiteral("Red:"), QStringLiteral("Red:") },
        { QStringLiteral("Green:"), QStringLiteral("Green:") },
        { QStringLiteral("Blue:"), QStringLiteral("Blue:") },
        { QStringLiteral("Add to Custom Colors"), QStringLiteral("Add to Custom Colors") },
        { QStringLiteral("HTML:"), QStringLiteral("HTML:") },
        { QStringLiteral("Pick Screen Color"), QStringLiteral("Pick Screen Color") },
    };

    // Red is the low byte, green the next and blue the third; 0x00FF0000 is pure blue, and bits
    // above the third byte are ignored.
    QColor FromColorRef(unsigned value)
    {
        return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFF));
    }

    unsigned ToColorRef(const QColor &colour)
    {
        // The inverse of FromColorRef; the top byte is always 0, so alpha is not kept.
        return static_cast<unsigned>(colour.red()) | (static_cast<unsigned>(colour.green()) << 8)
            | (static_cast<unsigned>(colour.blue()) << 16);
    }

} // namespace

bool RunColourDialog(HWND owner, const ColourDialogRequest &request, QColor *colour, int *opacity)
{
    auto translate = [&](const QString &english) {
        // Without a translation function the English text is used as it stands.
        return request.translate ? request.translate(english) : english;
    };
    // Exactly 16 entries are read, one for each custom slot; these custom colours are static in
    // QColorDialog and shared by every chooser in the program.
    if (request.customColours)
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(
                i, FromColorRef((*request.customColours)[static_cast<std::size_t>(i)]));

    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("178"));
    dialog.setWindowTitle(translate(QStringLiteral("Color")));
    auto *chooser = new QColorDialog(request.initial, &dialog);
    // Embedding needs no buttons and the toolkit's own dialog rather than the native one;
    // Qt::Widget makes the chooser a child widget rather than a top-level window.
    chooser->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    chooser->setWindowFlags(Qt::Widget);
    for (QLabel *label : chooser->findChildren<QLabel *>()) {
        // Labels are looked up with mnemonic ampersands removed, so "&Red:" finds "Red:"; a label
        // not in the table keeps the toolkit's text.
        const auto found = kChooserTexts.find(label->text().remove(u'&'));
        if (found != kChooserTexts.end()) label->setText(translate(found->second));
    }
    for (QPushButton *button : chooser->findChildren<QPushButton *>()) {
        const auto found = kChooserTexts.find(button->text().remove(u'&'));
        if (found != kChooserTexts.end()) button->setText(translate(found->second));
        // Pressed only by a click (or Space): Enter is OK.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *opacityLabel = new QLabel(translate(QStringLiteral("Opacity:")), &dialog);
    auto *track = new QSlider(Qt::Horizontal, &dialog);
    track->setObjectName(QStringLiteral("1015"));
    track->setRange(0, 255);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("740"));
    // Up to 999 is accepted so three digits can be typed; the edit's handler then cuts values
    // above 255.
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->setMaxLength(3);
    edit->setFixedWidth(48);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok
        = buttons->addButton(translate(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    // OK is the default button, pressed by Enter outside the chooser.
    ok->setDefault(true);
    buttons->addButton(translate(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));

    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(opacityLabel);
    opacityRow->addWidget(track, 1);
    opacityRow->addWidget(edit);
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(chooser);
    column->addLayout(opacityRow);
    column->addWidget(buttons);

    // An opacity outside 0 to 255 starts at the nearer end, so 300 starts as 255.
    int currentOpacity = std::clamp(request.opacity, 0, 255);
    auto preview = [&] {
        if (request.preview) request.preview(chooser->currentColor(), currentOpacity);
    };
    // The edit and the slider get their values before their signals are connected, so the starting
    // values call no preview.
    edit->setText(QString::number(currentOpacity));
    track->setValue(currentOpacity);
    QObject::connect(edit, &QLineEdit::textEdited, &dialog, [&](const QString &text) {
        // An empty edit reads as 0 and moves the slider to 0.
        int value = text.toInt();
        // Typing 300 shows 255 and moves the slider to 255.
        if (value > 255) {
            value = 255;
            edit->setText(QString::number(value));
        }
        // Setting the slider to the value it already has emits nothing, so an unchanged value
        // calls no preview.
        track->setValue(value);
    });
    QObject::connect(track, &QSlider::valueChanged, &dialog, [&](int value) {
        // Compared as numbers, so a typed "05" is not rewritten when the slider moves to 5.
        if (edit->text().toInt() != value) edit->setText(QString::number(value));
        currentOpacity = value;
        // currentOpacity is updated before the preview, so the callback sees the new value.
        preview();
    });
    QObject::connect(
        chooser, &QColorDialog::currentColorChanged, &dialog, [&](const QColor &) { preview(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    KeysToDialog keyFilter(&dialog, ok);
    // Installed on the chooser, so it sees the key presses that the chooser's children leave to
    // it.
    chooser->installEventFilter(&keyFilter);

    PreviewOnMouse mouseFilter(preview);
    dialog.installEventFilter(&mouseFilter);
    // Only children that exist at this point get the filter; the chooser's inner widgets are among
    // them since it is already a child.
    for (QWidget *child : dialog.findChildren<QWidget *>())
        child->installEventFilter(&mouseFilter);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Written back even on Cancel, so custom colours added during the dialog reach the caller's
    // array either way.
    if (request.customColours)
        for (int i = 0; i < 16; ++i)
            (*request.customColours)[static_cast<std::size_t>(i)]
                = ToColorRef(QColorDialog::customColor(i));
    // Colour and opacity outputs are optional, and both are left untouched on Cancel.
    if (accepted) {
        if (colour) *colour = chooser->currentColor();
        if (opacity) *opacity = currentOpacity;
    }
    return accepted;
}

} // namespace Platform
