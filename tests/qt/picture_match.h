// Comparison of a window's picture with a committed expected picture: the
// sizes must agree; channels may differ by 24 (font smoothing), and at most
// 0.5% of the pixels may differ by more.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

inline ::testing::AssertionResult pictures_match(const QImage& got, const QString& expected_path)
{
    QImage want(expected_path);
    if (want.isNull()) return ::testing::AssertionFailure() << "no expected picture " << expected_path.toStdString();
    QImage a = got.convertToFormat(QImage::Format_RGB32), b = want.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "size " << a.width() << "x" << a.height() << ", expected "
                                             << b.width() << "x" << b.height();
    long off = 0;
    for (int y = 0; y < a.height(); y++) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); x++) {
            int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                              std::abs(qBlue(p[x]) - qBlue(q[x]))});
            if (d > 24) off++;
        }
    }
    const long limit = (long)a.width() * a.height() / 200;
    if (off > limit) return ::testing::AssertionFailure() << off << " pixels differ (at most " << limit << ")";
    return ::testing::AssertionSuccess();
}
