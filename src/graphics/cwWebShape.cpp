#include "graphics/cwWebShape.h"

#include "common/UserError.h"
#include "common/gwCommonFunc.h"
#include "graphics/GifWriter.h"
#include "graphics/PictureBudget.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    std::int64_t x = a;
    std::int64_t y = b;
    std::int64_t z = c;
    if (z < 0) {
        x = -x;
        z = -z;
    }
    const std::int64_t product = x * y;
    const std::int64_t half = z / 2;
    const std::int64_t result = product >= 0 ? (product + half) / z : (product - half) / z;
    if (result > 2147483647LL || result < -2147483647LL)
        return -1;
    return int(result);
}

namespace {

constexpr TColor kMagenta = RGBColor(255, 0, 255);
constexpr TColor kBlue = RGBColor(0, 0, 255);

QRgb ToQRgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Colour of step i of n between a and b, channel by channel.
QColor StepColor(TColor a, TColor b, int i, int n) {
    auto channel = [&](int ca, int cb) { return (ca + MulDiv(i, cb - ca, n)) & 0xFF; };
    return QColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                  channel(BlueOf(a), BlueOf(b)));
}

// Filled rectangle between two edges given in either order (left and top
// inclusive, right and bottom exclusive).
void FillBetween(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right > left && bottom > top)
        p.fillRect(QRect(left, top, right - left, bottom - top), color);
}

// The opaque picture a gradient is painted on, written straight into its
// rows: a gradient is hundreds of bands, and a painter call per band cost
// more than all the pixels. A pixel takes the colour of the band its centre
// lies in (left and top edges inside, right and bottom ones outside), so
// bands that share an edge leave neither gaps nor overlaps.
class TBands {
public:
    TBands(QImage& image, TColor a, TColor b)
        : m_bits(image.bits()), m_stride(image.bytesPerLine()), m_w(image.width()),
          m_h(image.height()), m_a(a), m_b(b) {}

    int Width() const { return m_w; }
    int Height() const { return m_h; }

    // Rectangle between two edges given in either order (left and top
    // inclusive, right and bottom exclusive), in the colour of step i of n.
    void Between(int x1, int y1, int x2, int y2, int i, int n) {
        const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), m_w);
        const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), m_h);
        if (right <= left)
            return;
        const QRgb c = StepRgb(i, n);
        for (int y = top; y < bottom; ++y)
            std::fill(Row(y) + left, Row(y) + right, c);
    }

    // Bands that run from top to bottom are painted on the first row alone
    // and that row copied to the others.
    void CopyFirstRow() {
        for (int y = 1; y < m_h; ++y)
            std::copy(Row(0), Row(0) + m_w, Row(y));
    }

    // Every pixel in the colour of step band(x, y) of n, (x, y) its centre;
    // a negative step leaves the pixel as it is.
    template <class Band> void PerPixel(int n, Band band) {
        std::vector<QRgb> steps(size_t(n) + 1);
        for (int i = 0; i <= n; ++i)
            steps[size_t(i)] = StepRgb(i, n);
        for (int y = 0; y < m_h; ++y) {
            QRgb* line = Row(y);
            const double cy = y + 0.5;
            for (int x = 0; x < m_w; ++x) {
                const int i = band(x + 0.5, cy);
                if (i >= 0)
                    line[x] = steps[size_t(std::min(i, n))];
            }
        }
    }

private:
    QRgb StepRgb(int i, int n) const { return StepColor(m_a, m_b, i, n).rgb(); }
    QRgb* Row(int y) { return reinterpret_cast<QRgb*>(m_bits + y * m_stride); }

    uchar* m_bits;
    qsizetype m_stride;
    int m_w, m_h;
    TColor m_a, m_b;
};

// The band of a sweep of 256 bands of width step at distance d from where
// the sweep starts; negative before it starts.
int SweepBand(double d, double step) {
    return d < 0 ? -1 : int(d / step);
}

void PaintHorizontal(TBands& p, int w, int h) {
    for (int i = 0; i <= 255; ++i)
        p.Between(MulDiv(i, w, 256), 0, MulDiv(i + 1, w, 256), std::min(h, 1), i, 255);
    p.CopyFirstRow();
}

void PaintVertical(TBands& p, int w, int h) {
    if (h >= 255) {
        for (int i = 0; i <= 255; ++i)
            p.Between(0, MulDiv(i, h, 256), w, MulDiv(i + 1, h, 256), i, 255);
    } else {
        for (int i = 0; i < h; ++i)
            p.Between(0, i, w, i + 1, i, h);
    }
}

void PaintHorizontalMirrored(TBands& p, int w, int h) {
    const int half = h / 2;
    if (half >= 255) {
        for (int i = 0; i <= 255; ++i) {
            const int y0 = MulDiv(i, half, 255), y1 = MulDiv(i + 1, half, 255);
            p.Between(0, y0, w, y1, i, 255);
            p.Between(0, h - y0, w, h - y1, i, 255);
        }
    } else {
        for (int i = 0; i <= half; ++i) {
            p.Between(0, i, w, i + 1, i, half);
            p.Between(0, h - i, w, h - i - 1, i, half);
        }
    }
}

void PaintVerticalMirrored(TBands& p, int w, int h) {
    const int half = w / 2;
    const int top = std::min(h, 1);
    for (int i = 0; i <= half; ++i) {
        p.Between(i, 0, i + 1, top, i, half);
        p.Between(w - i, 0, w - i - 1, top, i, half);
    }
    p.CopyFirstRow();
}

// Bands that sweep from one corner to the opposite one, square to the
// diagonal: 256 of them over the width plus the height, each reaching into
// the corners it passes.
void PaintDiagonalFromTopLeft(TBands& p, int w, int h) {
    const double step = double(w + h) / 255.0;
    p.PerPixel(255, [&](double x, double y) { return SweepBand(x + y, step); });
}

void PaintDiagonalFromTopRight(TBands& p, int w, int h) {
    const double step = double(w + h) / 255.0;
    p.PerPixel(255, [&](double x, double y) { return SweepBand((w - x) + y, step); });
}

// Two sweeps of bands, from two opposite corners towards each other, each
// band joining the two edges that leave its corner; where they meet the
// later band is on top. fromTopLeft: the first sweep starts in the top left
// corner, else in the top right one.
void PaintFromTwoCorners(TBands& p, int w, int h, bool fromTopLeft) {
    const double sx = w / 255.0, sy = h / 255.0;
    p.PerPixel(255, [&](double x, double y) {
        const double across = fromTopLeft ? x : w - x;
        const int first = int(across / sx + y / sy);
        const int second = int((w - across) / sx + (h - y) / sy);
        if (first > 255)
            return second;
        if (second > 255)
            return first;
        return std::max(first, second);
    });
}

// Ellipses shrinking towards the centre, 156 steps, each inside the one
// before: a pixel takes the step of the smallest ellipse it lies in.
void PaintConcentric(TBands& p, int w, int h) {
    constexpr int kSteps = 155;
    // The first ellipse is half as wide again as the picture; each step
    // takes the same amount off both radii, the last leaves a point.
    const double cx = (w + 4) / 2.0, cy = (h + 4) / 2.0;
    const double rx = cx + w / 4.0, ry = cy + h / 4.0;
    const double dx = (w / 4.0 + w / 2.0) / kSteps, dy = (h / 4.0 + h / 2.0) / kSteps;
    if (dx <= 0 || dy <= 0)
        return;
    // Ellipse i has radii rx - (i + 1) dx and ry - (i + 1) dy: a point whose
    // distance from the centre is the fraction rho of the first ellipse's
    // lies in those of about k (1 - rho) steps, k the steps to the centre.
    const double k = (rx / dx + ry / dy) / 2;
    p.PerPixel(kSteps, [&](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return int(std::ceil(k * (1 - std::sqrt(u * u + v * v)))) - 2;
    });
}

// Outline of a rectangle from (l, t) to (r, b), right and bottom exclusive,
// with a pen of width d centred on it.
void StrokeRectangle(QPainter& p, int l, int t, int r, int b, int d, const QColor& color) {
    const int off = d / 2;
    const int left = l - off, right = r - 1 - off + d; // outer edges
    const int top = t - off, bottom = b - 1 - off + d;
    FillBetween(p, left, top, right, top + d, color);
    FillBetween(p, left, bottom - d, right, bottom, color);
    FillBetween(p, left, top, left + d, bottom, color);
    FillBetween(p, right - d, top, right, bottom, color);
}

// The pixels of an ellipse touching the pixel box x0 .. x1, y0 .. y1 (both
// inclusive): a closed line in which every pixel touches the next one at
// least by a corner (the midpoint method, which works for even and odd
// diameters alike). The painter's own thin ellipses leave gaps in the steep
// parts of flat ellipses.
void EllipsePixels(int x0, int y0, int x1, int y1, std::vector<QPoint>& out) {
    long long a = x1 - x0, b = y1 - y0, b1 = b & 1;
    double dx = 4.0 * (1 - a) * b * b, dy = 4.0 * (b1 + 1) * a * a;
    double err = dx + dy + double(b1 * a * a);
    y0 += int((b + 1) / 2);
    y1 = y0 - int(b1);
    const double stepA = 8.0 * a * a, stepB = 8.0 * b * b;
    do {
        out.push_back(QPoint(x1, y0));
        out.push_back(QPoint(x0, y0));
        out.push_back(QPoint(x0, y1));
        out.push_back(QPoint(x1, y1));
        const double e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += stepA;
        }
        if (e2 >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            err += dx += stepB;
        }
    } while (x0 <= x1);
    // Very flat ellipses stop early: finish their tips.
    while (y0 - y1 <= b) {
        out.push_back(QPoint(x0 - 1, y0));
        out.push_back(QPoint(x1 + 1, y0++));
        out.push_back(QPoint(x0 - 1, y1));
        out.push_back(QPoint(x1 + 1, y1--));
    }
}

// The one-pixel outline of an ellipse or of a rounded rectangle whose corner
// ellipses are radius wide and high, in the pixel box x0 .. x1, y0 .. y1.
std::vector<QPoint> OutlinePixels(bool ellipse, int radius, int x0, int y0, int x1, int y1) {
    std::vector<QPoint> out;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 0 || h <= 0)
        return out;
    if (ellipse) {
        EllipsePixels(x0, y0, x1, y1, out);
        return out;
    }
    // Corners: the quarters of a radius x radius ellipse moved into the
    // corners; straight edges join them.
    const int ew = std::min(radius, w), eh = std::min(radius, h);
    if (ew >= 2 && eh >= 2) {
        std::vector<QPoint> corner;
        EllipsePixels(0, 0, ew - 1, eh - 1, corner);
        for (const QPoint& c : corner) {
            const int x = c.x() < ew / 2 ? x0 + c.x() : x1 - (ew - 1 - c.x());
            const int y = c.y() < eh / 2 ? y0 + c.y() : y1 - (eh - 1 - c.y());
            out.push_back(QPoint(x, y));
        }
    }
    const int hx = ew >= 2 ? ew / 2 : 0, hy = eh >= 2 ? eh / 2 : 0;
    for (int x = x0 + hx; x <= x1 - hx; ++x) {
        out.push_back(QPoint(x, y0));
        out.push_back(QPoint(x, y1));
    }
    for (int y = y0 + hy; y <= y1 - hy; ++y) {
        out.push_back(QPoint(x0, y));
        out.push_back(QPoint(x1, y));
    }
    return out;
}

// The one-pixel outline of StrokeRounded below set straight into the pixels
// of image (of 32 bits a pixel): a painter call per pixel cost more than the
// rest of the shape.
void PutOutline(QImage& image, bool ellipse, int radius, int l, int t, int r, int b, QRgb c) {
    if (r - l < 1 || b - t < 1)
        return;
    for (const QPoint& q : OutlinePixels(ellipse, radius, l, t, r - 1, b - 1))
        if (q.x() >= 0 && q.y() >= 0 && q.x() < image.width() && q.y() < image.height())
            reinterpret_cast<QRgb*>(image.scanLine(q.y()))[q.x()] = c;
}

// Outline of an ellipse (radius 0) or rounded rectangle from (l, t) to
// (r, b), right and bottom exclusive: a one-pixel line through the pixels l
// .. r - 1, or a wide pen whose pixels match those of a rectangle border.
void StrokeRounded(QPainter& p, bool ellipse, int radius, int l, int t, int r, int b, int d,
                   const QColor& color) {
    if (r - l < 1 || b - t < 1)
        return;
    if (d <= 1) {
        for (const QPoint& q : OutlinePixels(ellipse, radius, l, t, r - 1, b - 1))
            p.fillRect(QRect(q, QSize(1, 1)), color);
        return;
    }
    // The pen covers the same d pixels as a rectangle border would: from
    // l - d div 2 on. For an odd width its centre is a pixel centre, for an
    // even width the edge between two pixels.
    const double shift = d / 2.0 - d / 2;
    const QRectF centreLine(l + shift, t + shift, r - l - 1, b - t - 1);
    QPainterPath path;
    if (ellipse)
        path.addEllipse(centreLine);
    else
        path.addRoundedRect(centreLine, radius / 2.0, radius / 2.0);
    QPainterPathStroker stroker;
    stroker.setWidth(d);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    p.fillPath(stroker.createStroke(path), color);
}

// The pixels on and inside the one-pixel outline of an ellipse or rounded
// rectangle from (0, 0) to (w - 1, h - 1): the outline is drawn as the border
// of width 1 would be, and everything that the picture's edges reach
// without crossing it (moving left, right, up or down) is outside. The
// outline is a closed convex line through every row, so in each row that is
// what lies left of its first pixel and right of its last one. A byte per
// pixel, non-zero inside.
QImage OutlineRegion(int w, int h, bool ellipse, int radius) {
    QImage inside = NewPicture(w, h, QImage::Format_Grayscale8, QStringLiteral("The shape"));
    inside.fill(0);
    std::vector<std::pair<int, int>> extent(size_t(h), {w, -1});
    if (w >= 2 && h >= 2) {
        for (const QPoint& q : OutlinePixels(ellipse, radius, 0, 0, w - 2, h - 2)) {
            if (q.y() < 0 || q.y() >= h)
                continue;
            auto& [first, last] = extent[size_t(q.y())];
            first = std::min(first, std::max(q.x(), 0));
            last = std::max(last, std::min(q.x(), w - 1));
        }
    }
    for (int y = 0; y < h; ++y) {
        const auto [first, last] = extent[size_t(y)];
        if (last >= first)
            std::fill(inside.scanLine(y) + first, inside.scanLine(y) + last + 1, uchar(1));
    }
    return inside;
}

} // namespace

GradientStyle GradientStyleOf(int fillStyle) {
    static const int patterns[9] = {1, 12, 2, 11, 3, 9, 4, 10, 6};
    if (fillStyle < 1 || fillStyle > 18)
        return {};
    return GradientStyle{patterns[(fillStyle - 1) / 2], fillStyle % 2 == 0};
}

namespace {

// The gradient of pattern over the whole of image (32 bits a pixel, opaque
// colours); false, and image left as it was, for a pattern GradientStyleOf
// does not name.
bool PaintGradient(QImage& image, int pattern, TColor a, TColor b) {
    const int w = image.width(), h = image.height();
    std::function<void(TBands&)> paint;
    switch (pattern) {
    case 1:
        paint = [&](TBands& bands) { PaintHorizontal(bands, w, h); };
        break;
    case 2:
        paint = [&](TBands& bands) { PaintVertical(bands, w, h); };
        break;
    case 3:
        paint = [&](TBands& bands) { PaintDiagonalFromTopLeft(bands, w, h); };
        break;
    case 4:
        paint = [&](TBands& bands) { PaintDiagonalFromTopRight(bands, w, h); };
        break;
    case 6:
        paint = [&](TBands& bands) { PaintConcentric(bands, w, h); };
        break;
    case 9:
        paint = [&](TBands& bands) { PaintFromTwoCorners(bands, w, h, true); };
        break;
    case 10:
        paint = [&](TBands& bands) { PaintFromTwoCorners(bands, w, h, false); };
        break;
    case 11:
        paint = [&](TBands& bands) { PaintHorizontalMirrored(bands, w, h); };
        break;
    case 12:
        paint = [&](TBands& bands) { PaintVerticalMirrored(bands, w, h); };
        break;
    default:
        return false;
    }
    image.fill(ToQRgb(a));
    TBands bands(image, a, b);
    paint(bands);
    return true;
}

} // namespace

void GradientFill(QPainter& canvas, int pattern, TColor a, TColor b, const QRect& rect) {
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    QImage image = NewPicture(w, h, QImage::Format_RGB32, QStringLiteral("The gradient"));
    if (PaintGradient(image, pattern, a, b))
        canvas.drawImage(rect.topLeft(), image);
}

void TWebShape::LoadFromComponent(const TXMLWebComponent& component) {
    m_component = component;
    Width = component.GetIntAttr("width");
    Height = component.GetIntAttr("height");
    if (const int r = component.GetIntAttr("radius"); r != 0)
        Radius = r;
    FillStyle = component.GetIntAttr("fillstyle");
    FromColor = HtmlToColor(component.GetAttr("fromcolor"));
    if (const QString to = component.GetAttr("tocolor"); !to.isEmpty())
        ToColor = HtmlToColor(to);
    HasBorder = component.GetIntAttr("spborder") != 0;
    if (const int bw = component.GetIntAttr("borderwidth"); bw != 0)
        BorderWidth = bw;
    if (const QString bc = component.GetAttr("bordercolor"); !bc.isEmpty())
        BorderColor = HtmlToColor(bc);
    ShapeType = component.GetIntAttr("shapetype");
    FillImage = component.GetAttr("fillimage");
    FillMode = component.GetIntAttr("fillmode");
}

TColor TWebShape::KeyColor() const {
    const TColor chosen = FromColor == kMagenta ? kBlue : kMagenta;
    return chosen == BorderColor ? clWhite : chosen;
}

namespace {

QImage LoadFillPicture(const QString& path) {
    QFile file;
    OpenRegularFile(file, path);
    QImageReader reader(&file);
    // The size the file claims is checked before anything is decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid())
        CheckPictureSize(claimed.width(), claimed.height(), QStringLiteral("The fill picture"));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw UserError(
            QStringLiteral("Cannot read the picture %1: %2").arg(path, reader.errorString()));
    // Drawn onto an opaque picture of its own size first, as every fill
    // picture is: transparent parts of the file show white.
    QImage opaque = NewPicture(picture.width(), picture.height(), QImage::Format_RGB32,
                               QStringLiteral("The fill picture"));
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, picture);
    return opaque;
}

} // namespace

QImage TWebShape::RenderImage(bool* transparent) const {
    const int w = std::max(1, Width), h = std::max(1, Height);
    CheckPictureSize(w, h, QStringLiteral("The shape"));
    const TColor key = KeyColor();
    const bool rounded = ShapeType == skRoundRect || ShapeType == skEllipse;
    const bool noFillColor = FromColor == clNone;
    const TColor from = noFillColor ? key : FromColor;
    const int radius = std::abs(Radius);

    // Kinds 1 and 2 start fully transparent; what stays transparent becomes
    // the key colour at the end. A rectangle is opaque, in the key colour.
    QImage canvas =
        NewPicture(w, h, QImage::Format_ARGB32_Premultiplied, QStringLiteral("The shape"));
    canvas.fill(rounded ? QColor(Qt::transparent) : QColor(ToQRgb(key)));
    if (FillStyle > 0) {
        // Opaque colours read the same premultiplied: the gradient is
        // computed into the canvas itself.
        const GradientStyle style = GradientStyleOf(FillStyle);
        PaintGradient(canvas, style.pattern, style.swapColors ? ToColor : from,
                      style.swapColors ? from : ToColor);
    } else {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        const QRect fillBox(0, 0, w, h);
        if (FillStyle < 0) {
            if (!FillImage.isEmpty() && FileExists(FillImage)) {
                const QImage picture = LoadFillPicture(FillImage);
                if (FillMode != 0) {
                    p.drawImage(fillBox, picture);
                } else {
                    // Tiled from the top left corner in one fill: a tiny
                    // picture drawn once per tile would cost a call per pixel.
                    p.setBrushOrigin(0, 0);
                    p.fillRect(fillBox, QBrush(picture));
                }
            }
        } else if (!(noFillColor && rounded)) {
            p.fillRect(fillBox, QColor(ToQRgb(from)));
        }
    }
    if (rounded) {
        // The fill is clipped to the outline region: the pixels a one-pixel
        // border passes through (0 .. width - 2 and likewise down) and what
        // they enclose, so no fill pixel ever shows outside a border.
        const QImage inside = OutlineRegion(w, h, ShapeType == skEllipse, radius);
        for (int y = 0; y < h; ++y) {
            const uchar* in = inside.constScanLine(y);
            QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = 0; x < w; ++x)
                if (!in[x])
                    line[x] = 0;
        }
    }
    if (HasBorder) {
        // A pen wider than twice the picture covers all of it either way;
        // the bound keeps the edge arithmetic within int.
        const int d = std::clamp(BorderWidth, 1, 2 * (w + h));
        const int g = d / 2, f = (d - 1) / 2;
        const bool ellipse = ShapeType == skEllipse;
        if (rounded && d == 1) {
            PutOutline(canvas, ellipse, radius, 0, 0, w - 1, h - 1, ToQRgb(BorderColor));
        } else {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            const QColor pen(ToQRgb(BorderColor));
            if (rounded)
                StrokeRounded(p, ellipse, radius, g, g, w - f, h - f, d, pen);
            else
                StrokeRectangle(p, g, g, w - f, h - f, d, pen);
        }
    }

    // Visible pixels that happen to be exactly the key colour (a gradient
    // ending in it, a white fill with a magenta border) are moved one step in
    // blue so they stay visible. A shape without fill colour is drawn in the
    // key colour on purpose, and picture fills keep their own key pixels.
    const bool keepVisible = !noFillColor && FillStyle >= 0;
    const QRgb keyRgb = ToQRgb(key) & 0xFFFFFF;
    const QRgb nudged = (keyRgb & 0xFFFF00) | ((keyRgb & 0xFF) > 0 ? (keyRgb & 0xFF) - 1 : 1);
    QImage out = NewPicture(w, h, QImage::Format_RGB32, QStringLiteral("The shape"));
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x];
            if (qAlpha(c) < 128) {
                dst[x] = 0xFF000000u | keyRgb;
            } else {
                // Nearly every pixel is opaque, and unpremultiplying one
                // changes nothing.
                QRgb rgb = (qAlpha(c) == 255 ? c : qUnpremultiply(c)) & 0xFFFFFF;
                if (keepVisible && rgb == keyRgb)
                    rgb = nudged;
                dst[x] = 0xFF000000u | rgb;
            }
        }
    }
    if (transparent)
        *transparent = rounded;
    return out;
}

bool TWebShape::RenderShape(const QString& path, GifWriter::Mode mode) {
    if (ShapeType == skRectangle && FillStyle < 0) {
        m_component.SetAttr("previewfile", m_component.GetAttr("fillimage"));
        return true;
    }
    bool transparent = false;
    const QImage image = RenderImage(&transparent);
    GifWriter::save(image, path,
                    transparent ? std::optional<QRgb>(ToQRgb(KeyColor())) : std::nullopt, mode);
    return false;
}
