/*
 * Strips pictures and background images from HTML by parsing it into a document and writing that
 * document out again. Frames, tables and cells are cleaned first, by recursion from the root
 * frame; then the blocks and their text fragments are scanned and the edits applied in a second
 * pass. The returned HTML is what Qt generates from the document, so its markup differs from the
 * input even when nothing was removed.
 */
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

// Works on a copy of a format, as Qt hands them out by value; true tells the caller that the copy
// changed and has to be set back.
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
                // cellAt() returns the same cell for each position it spans: with a cell over
                // columns 0 and 1, asking for column 1 gives a cell whose column() is 0.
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
    // Found first, changed after, from the end: removing a picture moves
    // only what lies behind it.
    struct Change {
        int position;
        int length;  // 0: the block's format at position
        bool remove;
        QTextFormat format;
    };
    std::vector<Change> changes;
    // Walks the blocks of the whole document, including those inside table cells and nested
    // frames.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (dropBackgroundImage(blockFormat))
            changes.push_back({block.position(), 0, false, blockFormat});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                changes.push_back({fragment.position(), fragment.length(), true, {}});
            else if (dropBackgroundImage(format))
                changes.push_back({fragment.position(), fragment.length(), false, format});
        }
    }
    QTextCursor cursor(&document);
    // With a picture of length 1 at 5 and a fragment at 8, going forwards would shift the fragment
    // to 7 and leave its stored position wrong; handling 8 first keeps both valid.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        cursor.setPosition(it->position);
        // Fragments hold at least one character, so length 0 can only mean a block entry.
        if (it->length == 0) {
            cursor.setBlockFormat(it->format.toBlockFormat());
            continue;
        }
        // KeepAnchor leaves the anchor at the start, which selects exactly the fragment for the
        // removal or the new format.
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        if (it->remove)
            cursor.removeSelectedText();
        else
            cursor.setCharFormat(it->format.toCharFormat());
    }
    return QTextDocumentFragment(&document).toHtml();
}

}  // namespace qel
