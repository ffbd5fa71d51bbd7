#pragma once
// The outline of a rounded rectangle for a triangle fan, shared by the items
// that draw a texture inside rounded corners.

#include <QPointF>
#include <QSGGeometry>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qel {

// Corners in eight steps each, clockwise from the top-left corner's start.
inline std::vector<QPointF> roundedOutline(const QSizeF& size, qreal radius)
{
    const qreal r = std::clamp(radius, qreal(0), std::min(size.width(), size.height()) / 2);
    const int steps = r > 0 ? 8 : 0;
    const QPointF centres[4] = {{r, r}, {size.width() - r, r}, {size.width() - r, size.height() - r}, {r, size.height() - r}};
    std::vector<QPointF> outline;
    for (int corner = 0; corner < 4; ++corner) {
        const qreal start = std::numbers::pi * (1 + corner * 0.5);
        for (int i = 0; i <= steps; ++i) {
            const qreal a = start + (steps ? std::numbers::pi / 2 * i / steps : 0);
            outline.emplace_back(centres[corner].x() + r * std::cos(a), centres[corner].y() + r * std::sin(a));
        }
    }
    return outline;
}

// Fills a textured geometry with a fan of triangles over the rounded
// rectangle, each point's texture coordinate given by `texCoord`.
template <class TexCoord>
void fillRoundedFan(QSGGeometry& geometry, const QSizeF& size, qreal radius, TexCoord texCoord)
{
    const std::vector<QPointF> outline = roundedOutline(size, radius);
    const QPointF centre(size.width() / 2, size.height() / 2);
    const int count = int(outline.size());
    geometry.allocate(count * 3);
    auto* v = geometry.vertexDataAsTexturedPoint2D();
    auto vertex = [&](QSGGeometry::TexturedPoint2D& out, QPointF at) {
        const QPointF t = texCoord(at);
        out.set(float(at.x()), float(at.y()), float(t.x()), float(t.y()));
    };
    for (int i = 0; i < count; ++i) {
        vertex(v[3 * i], centre);
        vertex(v[3 * i + 1], outline[size_t(i)]);
        vertex(v[3 * i + 2], outline[size_t((i + 1) % count)]);
    }
}

}  // namespace qel
