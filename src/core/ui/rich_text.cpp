#include "core/ui/rich_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QVariant>
#include <vector>

namespace qel {

namespace {

// A document that loads nothing its HTML names: no picture, style sheet or file.
class InertDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

template <typename Format>
bool dropBackgroundImage(Format& format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

// Frames, tables and their cells, all the way down.
void cleanFrame(QTextFrame* frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (dropBackgroundImage(format))
        frame->setFrameFormat(format);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;  // a spanned cell, seen at its first row and column
                QTextCharFormat cellFormat = cell.format();
                if (dropBackgroundImage(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    for (QTextFrame* child : frame->childFrames())
        cleanFrame(child);
}

}  // namespace

QString richTextWithoutImages(const QString& html)
{
    InertDocument document;
    document.setHtml(html);
    cleanFrame(document.rootFrame());
    QTextCursor cursor(&document);
    // From the end, so that removing a picture moves nothing still to visit.
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        std::vector<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.push_back(it.fragment());
        for (auto it = fragments.rbegin(); it != fragments.rend(); ++it) {
            QTextCharFormat format = it->charFormat();
            const bool picture = format.isImageFormat();
            if (!picture && !dropBackgroundImage(format))
                continue;
            cursor.setPosition(it->position());
            cursor.setPosition(it->position() + it->length(), QTextCursor::KeepAnchor);
            if (picture)
                cursor.removeSelectedText();
            else
                cursor.setCharFormat(format);
        }
        if (dropBackgroundImage(blockFormat)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(blockFormat);
        }
    }
    return QTextDocumentFragment(&document).toHtml();
}

}  // namespace qel
