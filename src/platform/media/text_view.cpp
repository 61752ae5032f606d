/*
 * Shows styled text with pictures in a scrolling widget and prints a copy of it. TXNObject
 * forwards to a DocumentWidget, which holds the QTextDocument, the scroll bar and the picture
 * sources. Layout is lazy: ForgetLayout marks it stale before a change, and LaidOutBar renews it
 * for whoever needs line or scroll positions. In the document a picture is a name that carries its
 * index in pictures_, so entries there must keep their places. Screen and paper both draw through
 * DrawDocument.
 */
#include "platform/media/text_view.h"

#include <QCache>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include "platform/media/host_text_import.h"
#include "platform/media/printing.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/windows.h"

namespace {

constexpr int kScrollBarWidth = 15;
constexpr int kTextMargin = 3;
constexpr int kLineStep = 16;
constexpr int kTabDistance = 36;
// The cache counts pixels as its cost: 8,388,608 of them, or eight pictures of 1024 by 1024.
constexpr int kCachedPixels = 8 << 20;
constexpr int kPrintedPixelsPerPoint = 3;

struct Picture {
  QSize size;
  TXNObject::PictureSource draw;
};

// The document knows a picture by its index, and asks for it each time that it draws it.
QString PictureName(size_t index) { return "picture:" + QString::number(index); }
// QUrl takes "picture" as the scheme, so the path of "picture:12" is just "12".
size_t PictureIndex(const QUrl& name) { return name.path().toUInt(); }

// Never enlarges, and keeps the proportions: 800 by 400 in a room of 400 by 1000 becomes 400 by
// 200. A very flat picture could round to 0 on one side, hence the minimum of 1.
QSize ShrunkToFit(QSize size, QSize room) {
  const bool fits = size.width() <= room.width() && size.height() <= room.height();
  return (fits ? size : size.scaled(room, Qt::KeepAspectRatio)).expandedTo({1, 1});
}

QTextImageFormat PictureFormat(const QString& name, QSize size) {
  QTextImageFormat format;
  format.setName(name);
  format.setProperty(QTextFormat::FontPixelSize, 1);  // a line of its own is then no higher than the picture
  format.setWidth(size.width());
  format.setHeight(size.height());
  return format;
}

void ShrinkPicturesToPage(QTextDocument& document) {
  const QSize room = document.pageSize().toSize() - QSize(0, kLineStep);
  // The raw text has one character for each cursor position, so an index into it serves as a
  // position. Changing formats leaves the length alone, so this copy stays in step during the
  // loop.
  const QString text = document.toRawText();
  QTextCursor cursor(&document);
  for (int at = 0; at < text.size(); ++at) {
    if (text[at] != QChar::ObjectReplacementCharacter) continue;
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    const QTextImageFormat picture = cursor.charFormat().toImageFormat();
    // The character may also stand in the text without being a picture.
    if (!picture.isValid()) continue;
    // This replaces the whole format, so the name must go in again or the picture would lose its
    // index.
    cursor.setCharFormat(
        PictureFormat(picture.name(), ShrunkToFit(QSize(picture.width(), picture.height()), room)));
  }
}

// Draws the lines that reach into `area` of the document, with the document's `top` at the painter's origin.
// Qt would add those around them and clip them away, and a printed file would then hold them twice.
void DrawDocument(QTextDocument& document, QPainter& painter, const QRect& area, int top) {
  // In document coordinates: with an area from 0 to 100 and a `top` of 200, lines between 200 and
  // 300 are wanted. One that ends exactly at 200 or begins exactly at 300 is left out.
  const QRectF wanted = area.translated(0, top);
  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  painter.setPen(Qt::black);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout& layout = *block.layout();
    // Blocks run from top to bottom, so none after this one can reach into the area.
    if (layout.position().y() >= wanted.bottom()) break;
    for (int number = 0; number < layout.lineCount(); ++number) {
      const QTextLine line = layout.lineAt(number);
      const qreal lineTop = layout.position().y() + line.y();
      if (lineTop + line.height() <= wanted.top() || lineTop >= wanted.bottom()) continue;
      line.draw(&painter, layout.position() - QPointF(0, top));
    }
  }
  painter.restore();
}

// Lays its document out only once it is seen or asked about, which keeps long ones out of the start-up time.
class DocumentWidget : public QWidget {
 public:
  explicit DocumentWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent fills its whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This switch doubles as the mark of a stale layout, which LaidOutBar tests.
    document_.setLayoutEnabled(false);
    document_.setUndoRedoEnabled(false);
    document_.setDefaultFont(font());
    document_.setDocumentMargin(kTextMargin);
    QTextOption option = document_.defaultTextOption();
    option.setTabStopDistance(kTabDistance);
    document_.setDefaultTextOption(option);
    document_.setResourceProvider([this](const QUrl& name) { return ShownPicture(PictureIndex(name)); });

    bar_.setSingleStep(kLineStep);
    bar_.setContextMenuPolicy(Qt::NoContextMenu);
    connect(&bar_, &QScrollBar::valueChanged, this, [this] { update(); });
  }

  QTextDocument& document() { return document_; }
  const std::vector<Picture>& pictures() const { return pictures_; }

  // The bar's place, page step and maximum are set only here, so reach it through this method and
  // not through bar_.
  QScrollBar& LaidOutBar() {
    if (!document_.isLayoutEnabled()) {
      // Set while the layout is still off, so that turning it on lays out once, at the right
      // width.
      document_.setTextWidth(width() - kScrollBarWidth);
      document_.setLayoutEnabled(true);
      bar_.setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
      // Paging keeps one line step in view: a frame 200 high moves by 184.
      bar_.setPageStep(height() - kLineStep);
      // A document 500 high in a frame 200 high scrolls by up to 300, and one that fits by 0. Qt
      // pulls a value beyond the new maximum back to it.
      bar_.setMaximum(std::max(qCeil(document_.size().height()) - height(), 0));
    }
    return bar_;
  }

  // To be called before the document or the widget's size changes.
  void ForgetLayout() {
    document_.setLayoutEnabled(false);
    // The repaint lays the document out again, unless someone asks for the bar sooner.
    update();
  }

  void InsertPicture(QTextCursor cursor, Picture picture) {
    ForgetLayout();
    // A widget 320 wide leaves 299 for a picture, after the scroll bar and both margins. The
    // height is in effect unlimited.
    picture.size = ShrunkToFit(picture.size, {width() - kScrollBarWidth - 2 * kTextMargin, INT16_MAX});
    // The name takes the index that push_back is about to fill, so the order matters: after three
    // pictures the next is "picture:3". A selection in the cursor is replaced.
    cursor.insertImage(PictureFormat(PictureName(pictures_.size()), picture.size));
    pictures_.push_back(std::move(picture));
  }

  QTextCursor End() {
    QTextCursor cursor(&document_);
    // The count includes the final paragraph separator, so it is 1 for an empty document, and this
    // gives position 0.
    cursor.setPosition(document_.characterCount() - 1);
    return cursor;
  }

 private:
  void paintEvent(QPaintEvent* event) override {
    const int top = LaidOutBar().value();
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    DrawDocument(document_, painter, event->rect(), top);
  }

  void showEvent(QShowEvent*) override { LaidOutBar(); }

  QPixmap ShownPicture(size_t index) {
    if (const QPixmap* cached = shown_.object(index)) return *cached;
    if (index >= pictures_.size()) return {};
    // In device pixels: 100 by 50 on a screen with a ratio of 2 is drawn at 200 by 100.
    const QSize size = pictures_[index].size * devicePixelRatio();
    const QImage image = host::ToQImage(pictures_[index].draw(size.width(), size.height()));
    // A source may ignore the size it is asked for, as the one from ReplaceWithPicture does, so
    // the result is scaled to it.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The cache owns the new object and deletes it at once if it costs more than the whole limit.
    // That is why the local pixmap is returned and not the cached one.
    shown_.insert(index, new QPixmap(pixmap), size.width() * size.height());
    return pixmap;
  }

  // Although it is a child of this widget, it is destroyed as a member before QWidget deletes its
  // children, and so only once.
  QScrollBar bar_{Qt::Vertical, this};
  std::vector<Picture> pictures_;
  QCache<size_t, QPixmap> shown_{kCachedPixels};
  // Declared last and so destroyed first, while the pictures and the cache that its resource
  // provider uses still exist.
  QTextDocument document_;
};

}  // namespace

struct TXNObject::Contents {
  ~Contents() { delete widget; }

  QPointer<DocumentWidget> widget;  // the window may take it along first
};

Result<TXNObject> TXNObject::Create(WindowRef window, const Rect& frame) {
  if (!window || !host::HasViewer()) return Failure(paramErr);
  auto contents = std::make_unique<Contents>();
  contents->widget = new DocumentWidget(host::WindowWidget(window));
  contents->widget->setGeometry(host::ToQRect(frame));
  contents->widget->show();
  return TXNObject(std::move(contents));
}

Result<TXNObject> TXNObject::CreateFromData(WindowRef window, const Rect& frame, ByteSpan data) {
  Result<TXNObject> object = Create(window, frame);
  if (!object) return object;
  DocumentWidget& widget = *object->contents_->widget;
  // Showing the widget in Create may already have laid out the empty document.
  widget.ForgetLayout();
  if (!host::ImportText(data, widget.document())) return Failure(badFileFormat);
  return object;
}

TXNObject::TXNObject(std::unique_ptr<Contents> contents) : contents_(std::move(contents)) {}
TXNObject::TXNObject(TXNObject&&) noexcept = default;
TXNObject& TXNObject::operator=(TXNObject&&) noexcept = default;
TXNObject::~TXNObject() = default;

CFString TXNObject::text() const {
  // Each separator becomes one other character, so offsets into this text are also the positions
  // that ReplaceWithPicture takes.
  return contents_->widget->document().toRawText().replace(QChar::ParagraphSeparator, u'\r').toStdU16String();
}

bool TXNObject::HasSeveralLines() const {
  QTextDocument& document = contents_->widget->document();
  if (document.blockCount() > 1) return true;
  // Even a single paragraph may wrap, and its line count is known only after layout.
  contents_->widget->LaidOutBar();
  return document.firstBlock().layout()->lineCount() > 1;
}

void TXNObject::AppendText(CFStringView text) {
  contents_->widget->ForgetLayout();
  contents_->widget->End().insertText(host::ToQString(text));
}

void TXNObject::ReplaceWithPicture(size_t offset, size_t length, const Image& picture) {
  QTextCursor cursor(&contents_->widget->document());
  cursor.setPosition(offset);
  cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
  contents_->widget->InsertPicture(cursor,
                                   {{picture.width(), picture.height()}, [=](int, int) { return picture; }});
}

void TXNObject::AppendPicture(int width, int height, PictureSource draw) {
  contents_->widget->ForgetLayout();
  QTextCursor end = contents_->widget->End();
  // The end is also the start only in an empty document, whose one empty paragraph can take the
  // picture.
  if (!end.atStart()) end.insertBlock();
  contents_->widget->InsertPicture(end, {{width, height}, std::move(draw)});
}

void TXNObject::SetFrame(const Rect& frame) {
  contents_->widget->ForgetLayout();
  contents_->widget->setGeometry(host::ToQRect(frame));
}

void TXNObject::Scroll(int pixelsDown) {
  QScrollBar& bar = contents_->widget->LaidOutBar();
  bar.setValue(bar.value() + pixelsDown);
}

void TXNObject::KeyDown(const EventRecord& event) {
  QScrollBar& bar = contents_->widget->LaidOutBar();
  switch (event.character()) {
    case kHomeCharCode: return bar.triggerAction(QScrollBar::SliderToMinimum);
    case kEndCharCode: return bar.triggerAction(QScrollBar::SliderToMaximum);
    case kPageUpCharCode: return bar.triggerAction(QScrollBar::SliderPageStepSub);
    case kPageDownCharCode: return bar.triggerAction(QScrollBar::SliderPageStepAdd);
    default: return;
  }
}

// The view selects nothing and cannot be edited, so only a click on its scroll bar does anything.
void TXNObject::Click(const EventRecord& event) {
  DocumentWidget& widget = *contents_->widget;
  const QPoint local = host::ToQPoint(GlobalToLocal(event.window, event.where));
  // The click is relative to the window and the bar to the widget. With a widget 320 wide at x 20,
  // a click at 330 becomes 310 and hits the bar, which spans 305 to 319.
  if (widget.LaidOutBar().geometry().contains(local - widget.pos())) host::ReplayClick(event);
}

bool TXNObject::ShowsLastLine() const {
  DocumentWidget& widget = *contents_->widget;
  // Within one line step of the end is enough: with a maximum of 300, a value of 284 counts and
  // 283 does not.
  return widget.LaidOutBar().maximum() - widget.LaidOutBar().value() <= kLineStep;
}

OSErr TXNObject::Print(PrintSession& session) const {
  const Rect page = session.pageRect();
  const std::vector<Picture>& pictures = contents_->widget->pictures();
  // Page size, margin and picture sizes change on the copy alone, so the view on screen keeps its
  // layout.
  const std::unique_ptr<QTextDocument> copy(contents_->widget->document().clone());
  copy->setResourceProvider([&](const QUrl& name) {
    const Picture& picture = pictures.at(PictureIndex(name));
    // The source draws three times as many pixels each way, while the picture's size in the
    // document stays the same, so it prints finer.
    const QSize size = picture.size * kPrintedPixelsPerPoint;
    return host::ToQImage(picture.draw(size.width(), size.height()));
  });
  copy->setUseDesignMetrics(true);
  copy->setDocumentMargin(0);
  copy->setPageSize(QSize(page.width(), page.height()));
  // Reads the page size, so it must come after setPageSize.
  ShrinkPicturesToPage(*copy);

  // Counting the pages finishes the layout before the first page is drawn. Page `number` counts
  // from 0 and begins at that many page heights down the copy.
  return session.PrintDocument(copy->pageCount(), [&](int number) {
    host::DrawInPort(page, [&](QPainter& painter) {
      DrawDocument(*copy, painter, host::ToQRect(page), number * page.height());
    });
  });
}
