#include "core/ui/shadow_patch.h"

#include "core/ui/shared_picture.h"

#include <QImage>
#include <QMutex>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace qel {

namespace {

qreal shadowSmoothstep(qreal length, qreal d)
{
    if (length <= 0)
        return d > 0 ? 1 : 0;
    const qreal t = std::clamp(d / length, qreal(0), qreal(1));
    return t * t * (3 - 2 * t);
}

// One corner of the fade, texel (i, j) at (i + 0.5, j + 0.5) from the outer
// corner; the last row and column are past the fade, fully on.
QImage shadowQuadrant(qreal length, const QColor& color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    std::vector<qreal> ramp(static_cast<size_t>(side));
    for (int i = 0; i < side; ++i) {
        const qreal s = shadowSmoothstep(length, i + 0.5);
        ramp[size_t(i)] = s * s;
    }
    const QColor c = color.toRgb();
    for (int j = 0; j < side; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < side; ++i) {
            const qreal a = c.alphaF() * ramp[size_t(i)] * ramp[size_t(j)];
            line[i] = qRgba(qRound(c.redF() * a * 255), qRound(c.greenF() * a * 255), qRound(c.blueF() * a * 255),
                            qRound(a * 255));
        }
    }
    return image;
}

// The fades in use, per window: a patch holds its texture, and the texture
// goes with the last patch that drew it. Touched only where the scene graph
// is updated (one render thread per window, hence the lock).
using ShadowKey = std::tuple<QQuickWindow*, int, QRgb>;
QMutex g_shadowLock;
std::map<ShadowKey, std::weak_ptr<QSGTexture>> g_shadowTextures;
int g_shadowTexturesMade = 0;

std::shared_ptr<QSGTexture> shadowTexture(QQuickWindow* window, int quarterPixels, const QColor& color, int side)
{
    QMutexLocker lock(&g_shadowLock);
    for (auto it = g_shadowTextures.begin(); it != g_shadowTextures.end();)
        it = it->second.expired() ? g_shadowTextures.erase(it) : std::next(it);
    const ShadowKey key{window, quarterPixels, color.rgba()};
    if (auto found = g_shadowTextures[key].lock())
        return found;
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(shadowQuadrant(quarterPixels / 4.0, color, side)));
    texture->setFiltering(QSGTexture::Linear);
    g_shadowTextures[key] = texture;
    ++g_shadowTexturesMade;
    return texture;
}

struct ShadowNode : KitTextureNode {
    ShadowKey key{nullptr, -1, 0};
};

// One axis of the patch: the outer span [0, extent] and where along it the
// texture's coordinate turns (fade in, flat, fade out).
struct ShadowAxis {
    qreal extent = 0, fade = 0;
    int side = 1;
    qreal turn() const { return std::min(fade, extent / 2); }
    // At p, in the stretch that holds `within`.
    float coordinate(qreal p, qreal within) const
    {
        const qreal t = turn();
        if (within < t)
            return float(p / side);
        if (within > extent - t)
            return float((extent - p) / side);
        return float((side - 0.5) / side);
    }
};

}  // namespace

ShadowPatch::ShadowPatch(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void ShadowPatch::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    restyled();
}

void ShadowPatch::setGlowRadius(qreal radius) { setLength(m_glowRadius, radius); }
void ShadowPatch::setCornerRadius(qreal radius) { setLength(m_cornerRadius, radius); }
void ShadowPatch::setHollow(qreal inset) { setLength(m_hollow, inset); }

void ShadowPatch::setLength(qreal& field, qreal value)
{
    if (qFuzzyCompare(value + 1, field + 1))
        return;
    field = value;
    restyled();
}

void ShadowPatch::restyled()
{
    emit changed();
    update();
}

void ShadowPatch::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

// The corner softening cannot exceed half the shorter side plus the glow.
qreal ShadowPatch::reach() const
{
    const qreal g = std::max(qreal(0), m_glowRadius);
    const qreal c = std::clamp(m_cornerRadius, qreal(0), std::min(width(), height()) / 2 + g);
    return g + c;
}

qreal ShadowPatch::fadeLength() const { return reach() + (reach() - std::max(qreal(0), m_glowRadius)); }

qreal ShadowPatch::alphaAt(qreal x, qreal y) const
{
    const qreal e = reach(), fade = fadeLength();
    const qreal dx = std::min(x + e, width() + e - x), dy = std::min(y + e, height() + e - y);
    const qreal a = shadowSmoothstep(fade, dx) * shadowSmoothstep(fade, dy);
    return a * a;
}

int ShadowPatch::texturesMade()
{
    QMutexLocker lock(&g_shadowLock);
    return g_shadowTexturesMade;
}

QSGNode* ShadowPatch::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<ShadowNode*>(oldNode);
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new ShadowNode;

    const qreal e = reach();
    const int quarterPixels = qRound(fadeLength() * 4);
    const int side = int(std::ceil(quarterPixels / 4.0)) + 1;
    const ShadowKey key{window(), quarterPixels, m_color.rgba()};
    if (key != node->key || !node->texture) {
        node->texture = shadowTexture(window(), quarterPixels, m_color, side);
        node->material.setTexture(node->texture.get());
        node->key = key;
        node->markDirty(QSGNode::DirtyMaterial);
    }

    // Cells between every turn of the texture and, when hollow, the edges of
    // the covered middle; a covered cell is left out.
    const ShadowAxis ax{width() + 2 * e, quarterPixels / 4.0, side};
    const ShadowAxis ay{height() + 2 * e, quarterPixels / 4.0, side};
    const bool hollow = m_hollow > 0 && width() > 2 * m_hollow && height() > 2 * m_hollow;
    auto cuts = [&](const ShadowAxis& a, qreal length) {
        std::vector<qreal> c{0, a.turn(), a.extent - a.turn(), a.extent};
        if (hollow)
            c.insert(c.end(), {e + m_hollow, e + length - m_hollow});
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end(), [](qreal l, qreal r) { return qFuzzyCompare(l + 1, r + 1); }), c.end());
        return c;
    };
    const std::vector<qreal> xs = cuts(ax, width()), ys = cuts(ay, height());
    const QRectF covered(e + m_hollow, e + m_hollow, width() - 2 * m_hollow, height() - 2 * m_hollow);

    std::vector<QSGGeometry::TexturedPoint2D> vertices;
    vertices.reserve((xs.size() - 1) * (ys.size() - 1) * 6);
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const QRectF cell(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1]));
            if (hollow && covered.contains(cell.center()))
                continue;
            // Each cell lies within one stretch of the texture, so its
            // coordinates are linear across it: two triangles suffice.
            const QPointF mid = cell.center();
            auto at = [&](qreal x, qreal y) {
                QSGGeometry::TexturedPoint2D v;
                v.set(float(x - e), float(y - e), ax.coordinate(x, mid.x()), ay.coordinate(y, mid.y()));
                return v;
            };
            const auto tl = at(cell.left(), cell.top()), tr = at(cell.right(), cell.top());
            const auto bl = at(cell.left(), cell.bottom()), br = at(cell.right(), cell.bottom());
            vertices.insert(vertices.end(), {tl, tr, bl, tr, br, bl});
        }
    }
    node->geometry.allocate(int(vertices.size()));
    std::copy(vertices.begin(), vertices.end(), node->geometry.vertexDataAsTexturedPoint2D());
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace qel

#include "moc_shadow_patch.cpp"
