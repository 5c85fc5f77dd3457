// Image files: each container written and read back, alpha where the container has one, the
// container by extension, damaged files, and the atomic write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/graphics/graphics_status.h"
#include "platform/imagefile/image_container.h"
#include "platform/imagefile/image_file_reader.h"
#include "platform/imagefile/image_file_writer.h"

namespace {

using Platform::ImageContainer;

// A 40 × 30 picture: four opaque colour quadrants, with a half-transparent band and a fully
// transparent corner so that alpha handling shows.
QImage TestPicture()
{
    // Premultiplied ARGB32 is the format ReadImageFile is checked to return, so the source and the
    // decoded picture compare in the same pixel layout.
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The quadrants split at x = 20 and y = 15. So (10, 10) is red, (30, 10) blue, (10,
            // 20) green and (30, 20) yellow, which are the four points the round trip samples.
            QRgb c = x < 20 ? (y < 15 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                            : (y < 15 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
            // Rows 26 to 29 replace the quadrant colour with the half-transparent band; the round
            // trip reads it at (30, 28).
            if (y >= 26) c = qRgba(0, 0, 255, 128);
            // The 6 × 6 corner is set last, so it wins over both the band and the quadrants; (2,
            // 2) is sampled as the fully transparent pixel.
            if (x < 6 && y < 6) c = qRgba(0, 0, 0, 0);
            // setPixel on a premultiplied image takes premultiplied values, so the straight colour
            // is converted first: blue 255 at alpha 128 is stored with blue near 128.
            image.setPixel(x, y, qPremultiply(c));
        }
    }
    return image;
}

// The largest absolute difference over the four channels, so one tolerance bounds every channel:
// (255,0,0,255) against (230,10,0,255) gives 25.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// One row of the round-trip table; the file name's extension is what selects the container.
struct ContainerCase {
    const char *name;
    ImageContainer container;
    // keepsAlpha says whether both partial and full transparency survive; tolerance is the largest
    // channel distance allowed at the opaque quadrant centres.
    bool keepsAlpha;
    int tolerance; // lossy containers
};

// Lets gtest print a case by its file name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const ContainerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImageRoundTrip : public ::testing::TestWithParam<ContainerCase> {
protected:
    // Each parameterised instance gets its own temporary directory, which is removed with the
    // fixture.
    QTemporaryDir dir_;
};

TEST_P(ImageRoundTrip, WritesAndReadsBackSizeAndPixels)
{
    const ContainerCase &c = GetParam();
    // The extension mapping is checked first, so a wrong container shows up as such and not as a
    // pixel mismatch later.
    ASSERT_EQ(Platform::ImageContainerForPath(QString::fromLatin1(c.name)), c.container);
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    const QImage picture = TestPicture();
    ASSERT_EQ(Platform::WriteImageFile(path, picture), S_OK);

    QImage back;
    ASSERT_EQ(Platform::ReadImageFile(path, &back), S_OK);
    EXPECT_EQ(back.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(back.size(), picture.size());

    // Centres of the opaque quadrants.
    for (const QPoint p : {QPoint(10, 10), QPoint(30, 10), QPoint(10, 20), QPoint(30, 20)})
        EXPECT_LE(ChannelDistance(back.pixel(p), picture.pixel(p)), c.tolerance) << c.name << " at " << p.x() << "," << p.y();

    // (2, 2) lies in the transparent corner and (30, 28) in the half-transparent band.
    const QRgb corner = back.pixel(2, 2);
    const QRgb band = back.pixel(30, 28);
    // There are three outcomes. Containers with alpha keep both values, with the band within 2 of
    // 128 for rounding. GIF keeps only the fully transparent entry, so the band comes back opaque.
    // The rest drop alpha, so everything reads opaque.
    if (c.keepsAlpha) {
        EXPECT_EQ(qAlpha(corner), 0) << c.name;
        EXPECT_NEAR(qAlpha(band), 128, 2) << c.name;
    } else if (c.container == ImageContainer::Gif) {
        EXPECT_EQ(qAlpha(corner), 0) << "GIF keeps fully transparent pixels";
        EXPECT_EQ(qAlpha(band), 255);
    } else {
        EXPECT_EQ(qAlpha(corner), 255) << c.name;
        EXPECT_EQ(qAlpha(band), 255) << c.name;
    }
}

// picture.JPG also checks that an uppercase extension selects JPEG. The tolerances are 0 for PNG,
// TIFF and BMP, 1 for JPEG XR, 8 for GIF's palette and 40 for JPEG's lossy compression.
INSTANTIATE_TEST_SUITE_P(
    Containers, ImageRoundTrip,
    ::testing::Values(ContainerCase {"picture.png", ImageContainer::Png, true, 0},
                      ContainerCase {"picture.tif", ImageContainer::Tiff, true, 0},
                      ContainerCase {"picture.wmp", ImageContainer::JpegXr, true, 1},
                      ContainerCase {"picture.bmp", ImageContainer::Bmp, false, 0},
                      ContainerCase {"picture.JPG", ImageContainer::Jpeg, false, 40},
                      ContainerCase {"picture.gif", ImageContainer::Gif, false, 8}),
    [](const auto &test) {
        // gtest names allow only letters, digits and underscores, so dots become underscores:
        // picture.png gives picture_png.
        std::string name = test.param.name;
        for (char &ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

TEST(ImageContainerByExtension, FollowsTheLastDotCaseInsensitively)
{
    // Only the text after the last dot counts, case-insensitively. a.png.wmp is JPEG XR, while
    // a.png.txt, the unrecognised webp and a name with no dot all fall back to BMP.
    const std::pair<const char *, ImageContainer> cases[] = {
        {"a.jpg", ImageContainer::Jpeg},     {"a.JPEG", ImageContainer::Jpeg},
        {"a.jpe", ImageContainer::Jpeg},     {"a.jfif", ImageContainer::Jpeg},
        {"a.TIFF", ImageContainer::Tiff},    {"a.tif", ImageContainer::Tiff},
        {"a.gif", ImageContainer::Gif},      {"a.png.wmp", ImageContainer::JpegXr},
        {"a.webp", ImageContainer::Bmp},     {"noextension", ImageContainer::Bmp},
        {"a.png.txt", ImageContainer::Bmp},
    };
    for (const auto &[path, container] : cases)
        EXPECT_EQ(Platform::ImageContainerForPath(QString::fromLatin1(path)), container) << path;
}

TEST(ImageFileWrite, UnknownExtensionWritesBmp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.xyz"));
    ASSERT_EQ(Platform::WriteImageFile(path, TestPicture()), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "BM" is the BMP file signature, which confirms the fallback container for the unknown xyz
    // extension.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
}

TEST(ImageFileWrite, FailedWriteKeepsTheExistingFileAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.gif"));
    // A valid GIF is written first so that there is an existing file for the failed write to
    // preserve.
    ASSERT_EQ(Platform::WriteImageFile(path, TestPicture()), S_OK);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();

    // Wider than any GIF can be: the encoder refuses after the temporary file was opened.
    const QImage tooWide(70000, 1, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(FAILED(Platform::WriteImageFile(path, tooWide)));

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Byte-for-byte equality shows the failed write never replaced the existing file.
    EXPECT_EQ(after.readAll(), original);
    // The directory must hold only the original, so the temporary file opened before the encoder
    // refused has been removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("keep.gif")});
}

TEST(ImageFileWrite, MissingFolderFails)
{
    QTemporaryDir dir;
    // The intermediate folders don't exist; the write must return a failure status.
    EXPECT_TRUE(FAILED(Platform::WriteImageFile(dir.filePath(QStringLiteral("no/such/a.png")), TestPicture())));
}

TEST(GifWrite, ManyColoursWithTransparencyKeepOnePaletteEntryFree)
{
    // More colours than a GIF palette holds, and transparent pixels: the transparent entry
    // must still fit the 256 entries, or the file cannot be read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.gif"));
    // 32 × 16 = 512 pixels, each with its own index n = y * 32 + x.
    QImage picture(32, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const int n = y * 32 + x;
            // Each channel depends only on n mod 256, and the red channel alone differs for every
            // residue. So there are exactly 256 distinct opaque colours, with n and n + 256
            // sharing one.
            picture.setPixel(x, y, qRgb(n & 255, (n * 7) & 255, (n * 13) & 255));
        }
    // Row 0 (n 0 to 31) turns transparent, but its colours still appear at n 256 to 287 in rows 8
    // and 9. That leaves 256 opaque colours plus transparency: 257 entries, one more than the
    // palette holds.
    for (int x = 0; x < 32; ++x) picture.setPixel(x, 0, qRgba(0, 0, 0, 0));
    ASSERT_EQ(Platform::WriteImageFile(path, picture), S_OK);

    QImage back;
    ASSERT_EQ(Platform::ReadImageFile(path, &back), S_OK);
    ASSERT_EQ(back.size(), picture.size());
    // (5, 0) is in the transparent row; (5, 5) is an ordinary opaque pixel.
    EXPECT_EQ(qAlpha(back.pixel(5, 0)), 0);
    EXPECT_EQ(qAlpha(back.pixel(5, 5)), 255);
    // A distance of up to 64 lets the encoder merge or approximate colours to free a palette entry
    // for transparency.
    EXPECT_LE(ChannelDistance(back.pixel(5, 5), picture.pixel(5, 5)), 64);
}

// The parameter is a file name whose extension picks the container to write and then damage.
class DamagedImage : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedImage, TruncatedOrCorruptFilesFailWithAStatus)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromStdString(GetParam()));
    // Noisy content so that no container compresses it to almost nothing.
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) * 4 & 255));
    ASSERT_EQ(Platform::WriteImageFile(path, picture), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    QImage out;
    // Cut after the header: a third of the file.
    EXPECT_TRUE(FAILED(Platform::DecodeImageData(whole.left(whole.size() / 3), &out))) << GetParam();
    // A failed decode must leave the output image null rather than partly filled.
    EXPECT_TRUE(out.isNull());
    // Only the first bytes.
    EXPECT_TRUE(FAILED(Platform::DecodeImageData(whole.left(8), &out))) << GetParam();

    // Single damaged bytes spread over the file: a status or a whole picture, never a crash.
    for (int k = 1; k < 24; ++k) {
        QByteArray flipped = whole;
        // 23 positions at k/24 of the length: a 2400-byte file is damaged at 100, 200, … 2300.
        // Byte 0 is never touched.
        const qsizetype at = whole.size() * k / 24;
        // XOR with a nonzero mask always changes the byte at that position.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        QImage decoded;
        const HRESULT status = Platform::DecodeImageData(flipped, &decoded);
        // Success and a non-null image must go together. A decoder may accept the damage, but then
        // it returns a whole picture; if it reports failure, it leaves no picture.
        EXPECT_EQ(SUCCEEDED(status), !decoded.isNull()) << GetParam() << " byte " << at;
    }

    // The body overwritten with garbage after the first bytes.
    QByteArray corrupt = whole;
    // The first 16 bytes are kept, so the container's signature is still found and the body
    // reaches the decoder.
    for (qsizetype i = 16; i < corrupt.size(); ++i) corrupt[i] = static_cast<char>((i * 131) & 0xFF);
    QImage garbage;
    const HRESULT hr = Platform::DecodeImageData(corrupt, &garbage);
    // Some decoders accept any bytes as pixels; they must still give a whole picture.
    if (SUCCEEDED(hr)) {
        EXPECT_FALSE(garbage.isNull());
    }
}

// The name callback strips the "d." prefix, so the instances are named png, jpg, bmp, tif, gif and
// wmp.
INSTANTIATE_TEST_SUITE_P(Containers, DamagedImage,
                         ::testing::Values("d.png", "d.jpg", "d.bmp", "d.tif", "d.gif", "d.wmp"),
                         [](const auto &test) { return test.param.substr(2); });

TEST(ImageFileRead, MissingFileAndUnknownDataHaveTheirOwnStatus)
{
    QImage out;
    // A missing file gives the platform error ENOENT turned into an HRESULT, distinct from a
    // decode failure.
    EXPECT_EQ(Platform::ReadImageFile(QStringLiteral("/nonexistent/folder/x.png"), &out),
              HresultFromPlatformError(ENOENT));
    // Unrecognised bytes and empty data both give kImageUnknownFormat rather than a generic
    // failure status.
    EXPECT_EQ(Platform::DecodeImageData(QByteArray("this is not a picture at all"), &out),
              Platform::kImageUnknownFormat);
    EXPECT_EQ(Platform::DecodeImageData(QByteArray(), &out), Platform::kImageUnknownFormat);
}

} // namespace
