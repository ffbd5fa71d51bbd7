/*
 * Works out where the lines of a square grid fall and draws them as one scene-graph node of
 * flat-coloured triangles. A change of size, colour or spacing only asks for an update; the
 * positions are computed anew and the whole vertex buffer is refilled when the scene graph next
 * calls updatePaintNode. The node is kept between calls, so the usual update replaces its vertices
 * and not its material.
 */
#include "core/ui/grid_lines.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

namespace qel {

std::vector<double> gridLinePositions(double extent, double spacing)
{
    std::vector<double> out;
    // Written as a negation so that NaN is refused too; a step of zero or less would never reach
    // the extent.
    if (!(spacing > 0))
        return out;
    // An extent of 120 with spacing 54 gives 0, 54 and 108; a line exactly at the extent is left
    // out.
    for (double p = 0; p < extent; p += spacing)
        out.push_back(p);
    return out;
}

GridLines::GridLines(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GridLines::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit lookChanged();
    update();
}

void GridLines::setSpacing(double s)
{
    if (s == m_spacing)
        return;
    m_spacing = s;
    emit lookChanged();
    update();
}

QSGNode* GridLines::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const std::vector<double> xs = gridLinePositions(width(), m_spacing);
    const std::vector<double> ys = gridLinePositions(height(), m_spacing);
    // The old node belongs to this method once null is returned, so it has to be deleted here.
    if (xs.empty() || ys.empty() || m_color.alpha() == 0) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGFlatColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // Each line fills one pixel column or row exactly, verticals first, so
    // where two cross the colour falls twice, as painted lines would.
    QSGGeometry* geometry = node->geometry();
    // Six vertices make the two triangles of a line: 3 verticals and 2 horizontals need 30.
    geometry->allocate(int(6 * (xs.size() + ys.size())));
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    auto quad = [&v](float x0, float y0, float x1, float y1) {
        v[0].set(x0, y0);
        v[1].set(x1, y0);
        v[2].set(x0, y1);
        v[3].set(x1, y0);
        v[4].set(x1, y1);
        v[5].set(x0, y1);
        v += 6;
    };
    const float w = float(width());
    const float h = float(height());
    for (double x : xs)
        quad(float(x), 0, float(x) + 1, h);
    for (double y : ys)
        quad(0, float(y), w, float(y) + 1);
    node->markDirty(QSGNode::DirtyGeometry);
    auto* material = static_cast<QSGFlatColorMaterial*>(node->material());
    if (material->color() != m_color) {
        material->setColor(m_color);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    return node;
}

}  // namespace qel

#include "moc_grid_lines.cpp"
