#pragma once
// The faint grid of the page background: 1-pixel lines every `spacing`
// pixels from the top-left corner, verticals first, then horizontals.
// Drawn as plain scene-graph quads: a painted picture of the whole page
// would keep a window-sized image and texture alive for some faint lines.

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace qel {

// Where the lines across an extent go: 0, spacing, 2 spacing ... below the
// extent; none for an empty extent.
std::vector<double> gridLinePositions(double extent, double spacing);

class GridLines : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY lookChanged)
public:
    explicit GridLines(QQuickItem* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    double spacing() const { return m_spacing; }
    void setSpacing(double s);

signals:
    void lookChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    QColor m_color = QColor::fromRgbF(1, 1, 1, 0.025f);
    double m_spacing = 54;
};

}  // namespace qel
