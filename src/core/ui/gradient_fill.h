#pragma once
// A plain rectangle (no corners, no border) filled with a linear gradient in
// any direction, drawn with coloured triangles: full-page backgrounds cost
// a few vertices instead of a window-sized picture kept twice (image and
// texture) as a painted GradientRect would.
//   GradientFill { anchors.fill: parent; gradient: Theme.pageGradient }

#include "core/ui/qel_tone.h"

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace qel {

struct GradientVertex {
    QPointF at;
    // Premultiplied by alpha, each 0..1: what the triangles blend between.
    float r = 0, g = 0, b = 0, a = 0;
};

// Triangles (three vertices each) covering a box of `size` with the
// gradient: the box is cut along the lines through the stops, so within
// each piece the colour changes linearly and the triangles' own blending
// of their corner colours draws the gradient exactly. Before the first and
// after the last stop the end colours hold. Empty without stops.
std::vector<GradientVertex> gradientFillTriangles(const QSizeF& size, const QelGradient& gradient);

class GradientFill : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qel::QelGradient gradient READ gradient WRITE setGradient NOTIFY gradientChanged)
public:
    explicit GradientFill(QQuickItem* parent = nullptr);
    QelGradient gradient() const { return m_gradient; }
    void setGradient(const QelGradient& g);

signals:
    void gradientChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    QelGradient m_gradient;
};

}  // namespace qel
