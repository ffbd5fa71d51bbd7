/*
 * Turns a linear gradient into coloured triangles and draws them as one node.
 * gradientFillTriangles() gives each corner of the box its place t along the gradient, cuts the
 * box at the stops and splits the pieces into triangles. GradientFill runs it on every repaint and
 * copies the result into vertices, so a change of size or gradient only has to request an update.
 */
#include "core/ui/gradient_fill.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <limits>

namespace qel {

namespace {

struct Corner {
    QPointF at;
    double t;  // where it lies along the gradient
};

// The part of a convex polygon where t >= bound (keepAbove) or t <= bound.
std::vector<Corner> clipped(const std::vector<Corner>& polygon, double bound, bool keepAbove)
{
    // Walks the edges from p to q, keeping the corners inside and adding a point where an edge
    // crosses the bound. The order around the polygon is kept, which the fan built from it relies
    // on.
    std::vector<Corner> out;
    auto inside = [&](const Corner& c) { return keepAbove ? c.t >= bound : c.t <= bound; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner& p = polygon[i];
        const Corner& q = polygon[(i + 1) % polygon.size()];
        if (inside(p))
            out.push_back(p);
        if (inside(p) != inside(q)) {
            // One end is inside and the other is not, so the divisor is not zero. From t 0.2 to
            // 0.6 with bound 0.5, u is 0.75.
            const double u = (bound - p.t) / (q.t - p.t);
            // The new corner gets the bound itself instead of a computed t, so both pieces sharing
            // this cut look up the same colour.
            out.push_back({p.at + u * (q.at - p.at), bound});
        }
    }
    return out;
}

// The gradient's colour at t, premultiplied, blended between the stops in
// that form as painted gradients are.
GradientVertex colourAt(const QGradientStops& stops, double t)
{
    auto premultiplied = [](const QColor& c) {
        const float a = c.alphaF();
        return GradientVertex{{}, c.redF() * a, c.greenF() * a, c.blueF() * a, a};
    };
    if (t <= stops.first().first)
        return premultiplied(stops.first().second);
    // Takes the first stop at or beyond t, which relies on the stops being in rising order.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (t > stops[i].first)
            continue;
        const GradientVertex lo = premultiplied(stops[i - 1].second);
        const GradientVertex hi = premultiplied(stops[i].second);
        const double span = stops[i].first - stops[i - 1].first;
        const float u = span > 0 ? float((t - stops[i - 1].first) / span) : 1.0f;
        return {{}, lo.r + u * (hi.r - lo.r), lo.g + u * (hi.g - lo.g), lo.b + u * (hi.b - lo.b),
                lo.a + u * (hi.a - lo.a)};
    }
    return premultiplied(stops.last().second);
}

}  // namespace

std::vector<GradientVertex> gradientFillTriangles(const QSizeF& size, const QelGradient& gradient)
{
    std::vector<GradientVertex> out;
    if (gradient.stops.isEmpty() || size.isEmpty())
        return out;
    const QPointF from(gradient.x1 * size.width(), gradient.y1 * size.height());
    const QPointF along = QPointF(gradient.x2 * size.width(), gradient.y2 * size.height()) - from;
    const double length2 = QPointF::dotProduct(along, along);
    // A gradient of no length shows its last colour.
    auto tOf = [&](const QPointF& p) {
        // Projects the point onto the gradient line, 0 at its start and 1 at its end. In a 200 by
        // 100 box with a gradient from corner to corner, the top right corner gives 200 * 200 /
        // 50000 = 0.8 and the bottom left 0.2.
        return length2 > 0 ? QPointF::dotProduct(p - from, along) / length2 : std::numeric_limits<double>::max();
    };
    std::vector<Corner> box;
    for (const QPointF& p : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(size.width(), size.height()),
                             QPointF(0, size.height())})
        box.push_back({p, tOf(p)});

    // Cut only where a stop crosses the box.
    const auto [least, most] = std::minmax_element(box.begin(), box.end(), [](auto& a, auto& b) { return a.t < b.t; });
    // The infinite ends make the first and last pieces open, so a box without inner stops stays
    // whole. With stops 0, 0.5 and 1 and corners from 0 to 1, only 0.5 cuts, giving two pieces.
    std::vector<double> cuts{-std::numeric_limits<double>::infinity()};
    for (const auto& stop : gradient.stops)
        if (stop.first > least->t && stop.first < most->t && stop.first > cuts.back())
            cuts.push_back(stop.first);
    cuts.push_back(std::numeric_limits<double>::infinity());

    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::vector<Corner> piece = clipped(clipped(box, cuts[i], true), cuts[i + 1], false);
        // A fan from the first corner, which works because a cut box stays convex. A piece of four
        // corners gives two triangles, and one with fewer than three gives none.
        for (size_t k = 1; k + 1 < piece.size(); ++k) {
            for (const Corner& c : {piece[0], piece[k], piece[k + 1]}) {
                GradientVertex v = colourAt(gradient.stops, c.t);
                v.at = c.at;
                out.push_back(v);
            }
        }
    }
    return out;
}

GradientFill::GradientFill(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // The triangles are computed from the size, so a resize needs new ones.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GradientFill::setGradient(const QelGradient& g)
{
    if (g == m_gradient)
        return;
    m_gradient = g;
    emit gradientChanged();
    update();
}

QSGNode* GradientFill::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const std::vector<GradientVertex> triangles = gradientFillTriangles(size(), m_gradient);
    if (triangles.empty()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // The node now deletes the geometry, and with the flag below the material too, so deleting
        // the node is enough when nothing is left to draw.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    // The number of vertices varies with the cuts, so room is made anew before writing.
    geometry->allocate(int(triangles.size()));
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. The values stay premultiplied, as the vertex
    // colour material expects.
    auto byte = [](float f) { return uchar(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const GradientVertex& t : triangles)
        (v++)->set(float(t.at.x()), float(t.at.y()), byte(t.r), byte(t.g), byte(t.b), byte(t.a));
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace qel

#include "moc_gradient_fill.cpp"
