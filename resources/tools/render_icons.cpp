// Renders the SVG sources of the icon set into the "Resources" folder.
//
//   docuvio_render_icons MANIFEST SOURCE_FOLDER OUTPUT_FOLDER
//
// Each manifest line is "png SOURCE.svg OUTPUT.png WIDTH HEIGHT" or
// "ico SOURCE.svg OUTPUT.ico SIZE...": a PNG at one size, or a Windows icon file holding
// the picture at every size given. Blank lines and lines starting with "#" are skipped.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

QImage Render(QSvgRenderer &renderer, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void AppendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One icon image as a 32-bit bottom-up DIB with its (empty) AND mask, which every icon
// reader understands.
QByteArray IconImageData(const QImage &image)
{
    const int size = image.width();
    QByteArray data;
    AppendLittleEndian(data, 40, 4); // header size
    AppendLittleEndian(data, size, 4); // width
    AppendLittleEndian(data, size * 2, 4); // height of colour and mask together
    AppendLittleEndian(data, 1, 2); // planes
    AppendLittleEndian(data, 32, 2); // bits per pixel
    AppendLittleEndian(data, 0, 4); // no compression
    data.append(QByteArray(4 * 5, '\0')); // size and resolution fields, palette counts
    for (int y = size - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            AppendLittleEndian(data, line[x], 4); // B G R A
    }
    const int maskStride = ((size + 31) / 32) * 4;
    data.append(QByteArray(maskStride * size, '\0'));
    return data;
}

bool WriteIcon(QSvgRenderer &renderer, const QList<int> &sizes, const QString &path)
{
    QList<QByteArray> images;
    for (const int size : sizes)
        images.append(IconImageData(Render(renderer, size, size)));
    QByteArray file;
    AppendLittleEndian(file, 0, 2);
    AppendLittleEndian(file, 1, 2); // icon
    AppendLittleEndian(file, static_cast<quint32>(sizes.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        file += static_cast<char>(size >= 256 ? 0 : size);
        file += static_cast<char>(size >= 256 ? 0 : size);
        file += '\0'; // no palette
        file += '\0';
        AppendLittleEndian(file, 1, 2);
        AppendLittleEndian(file, 32, 2);
        AppendLittleEndian(file, static_cast<quint32>(images[i].size()), 4);
        AppendLittleEndian(file, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray &image : images)
        file += image;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MANIFEST SOURCE_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QFile manifest(QString::fromLocal8Bit(argv[1]));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir sources(QString::fromLocal8Bit(argv[2]));
    const QDir output(QString::fromLocal8Bit(argv[3]));
    int failures = 0;
    QTextStream lines(&manifest);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() < 4) {
            std::fprintf(stderr, "bad manifest line: %s\n", qPrintable(line));
            ++failures;
            continue;
        }
        QSvgRenderer renderer(sources.filePath(fields[1]));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "cannot render %s\n", qPrintable(fields[1]));
            ++failures;
            continue;
        }
        const QString target = output.filePath(fields[2]);
        QDir().mkpath(QFileInfo(target).path());
        bool written = false;
        if (fields[0] == "png" && fields.size() == 5) {
            written = Render(renderer, fields[3].toInt(), fields[4].toInt()).save(target, "PNG");
        } else if (fields[0] == "ico") {
            QList<int> sizes;
            for (qsizetype i = 3; i < fields.size(); ++i)
                sizes.append(fields[i].toInt());
            written = WriteIcon(renderer, sizes, target);
        }
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
