#include "shell/ui/QtTooltips.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace keyloft {
namespace {

constexpr int kMargin = 8;       // between the edge and the content
constexpr int kRadius = 8;       // of the balloon's corners
constexpr int kStemWidth = 16;   // of the pointer where it meets the balloon
constexpr int kStemHeight = 12;  // from the balloon to the point
constexpr int kStemInset = 24;   // from the balloon's side to the pointer's tip, where there is room
constexpr int kIconSize = 16;
constexpr int kMaxTextWidth = 320;

QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Whether the window system blends a window's see-through pixels with what
// lies behind it. An X server does so only under a compositing manager,
// which Qt gives no public way to ask about, so X is taken to have none; nor
// does the offscreen platform.
bool SeeThroughPixelsBlend() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("xcb") && platform != QLatin1String("offscreen");
}

// A tooltip window: frameless, never active, and transparent for the mouse,
// so that it cannot take the mouse away from its tool.
class BalloonTip : public QWidget, public TooltipControl {
 public:
  explicit BalloonTip(std::uint32_t style)
      : QWidget(nullptr,
                Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
        balloon_((style & TTS_BALLOON) != 0) {
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    initial_.setSingleShot(true);
    autoPop_.setSingleShot(true);
    initial_.setInterval(500);
    autoPop_.setInterval(5000);
    connect(&initial_, &QTimer::timeout, this, &BalloonTip::Pop);
    connect(&autoPop_, &QTimer::timeout, this, [this] {
      hide();
      poppedDown_ = true;
    });
  }

  ~BalloonTip() override {
    if (tool_) tool_->removeEventFilter(this);
  }

  void AddTool(const ToolInfo& tool) override {
    if (tool_) tool_->removeEventFilter(this);
    tool_ = static_cast<QWidget*>(tool.window);
    anchor_ = static_cast<QWidget*>(tool.anchor);
    centred_ = (tool.flags & TTF_CENTERTIP) != 0;
    SetText(tool.text);
    if (!tool_) return;
    tool_->installEventFilter(this);
    if (tool_->underMouse()) initial_.start();
  }
  void UpdateTipText(const ToolInfo& tool) override {
    SetText(tool.text);
    if (isVisible()) Relayout();
  }
  void SetTitle(std::int32_t icon, const std::string& title) override {
    icon_ = icon;
    title_ = QString::fromStdString(title);
    setAccessibleName(title_);
    if (isVisible()) Relayout();
  }
  void SetTipBkColor(std::uint32_t colour) override {
    background_ = FromColorRef(colour);
    update();
  }
  void SetTipTextColor(std::uint32_t colour) override {
    foreground_ = FromColorRef(colour);
    update();
  }
  void SetDelayTime(std::uint32_t which, std::int32_t milliseconds) override {
    if (which == TTDT_AUTOPOP) autoPop_.setInterval(milliseconds);
    if (which == TTDT_INITIAL) initial_.setInterval(milliseconds);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tool_) {
      switch (event->type()) {
        case QEvent::Enter:
          if (!poppedDown_) initial_.start();
          break;
        case QEvent::Leave:
        case QEvent::Hide:
          initial_.stop();
          autoPop_.stop();
          hide();
          poppedDown_ = false;
          break;
        default: break;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = background_.isValid() ? background_ : palette().color(QPalette::ToolTipBase);
    const QColor fore = foreground_.isValid() ? foreground_ : palette().color(QPalette::ToolTipText);
    const QPainterPath outline = Outline(0.5);
    p.fillPath(outline, back);
    p.setPen(QPen(fore.lightness() > 128 ? fore.darker(160) : QColor(0x76, 0x76, 0x76), 1));
    p.drawPath(outline);

    p.setPen(fore);
    const QPoint origin = body_.topLeft() + QPoint(kMargin, kMargin);
    int y = origin.y();
    if (HasTitle()) {
      int x = origin.x();
      if (const auto icon = TitleIcon(); !icon.isNull()) {
        p.drawPixmap(x, y, icon.pixmap(kIconSize, kIconSize, QIcon::Normal));
        x += kIconSize + 6;
      }
      QFont bold = font();
      bold.setBold(true);
      p.setFont(bold);
      const int line = std::max(kIconSize, QFontMetrics(bold).height());
      p.drawText(QRect(x, y, titleSize_.width(), line), Qt::AlignLeft | Qt::AlignVCenter, title_);
      p.setFont(font());
      y += line + 4;
    }
    p.drawText(QRect(origin.x(), y, textSize_.width(), textSize_.height()), Qt::TextWordWrap, text_);
  }

 private:
  // A screen reader reads the title as the tip's name and the text as its
  // description.
  void SetText(const std::string& text) {
    text_ = QString::fromStdString(text);
    setAccessibleDescription(text_);
  }

  bool HasTitle() const { return !title_.isEmpty() || icon_ != 0; }

  // The edge of the tip, `inset` inside the window's pixels: the body with
  // rounded corners and the pointer for a balloon, the body alone for a
  // plain tip. The border is drawn half a pixel inside.
  QPainterPath Outline(qreal inset) const {
    QPainterPath outline;
    const QRectF body = QRectF(body_).adjusted(inset, inset, -inset, -inset);
    if (!balloon_) {
      outline.addRect(body);
      return outline;
    }
    outline.addRoundedRect(body, kRadius, kRadius);
    const qreal tipY = pointsDown_ ? height() - inset : inset;
    const qreal baseY = pointsDown_ ? body_.bottom() - 1.0 : body_.top() + 1.0;
    QPainterPath stem;
    stem.moveTo(stemX_ - kStemWidth / 2.0, baseY);
    stem.lineTo(stemX_ + 0.5, tipY);
    stem.lineTo(stemX_ + kStemWidth / 2.0, baseY);
    stem.closeSubpath();
    return outline.united(stem);
  }

  // Where see-through pixels are not blended they show black: the window
  // then takes the outline's shape, which leaves the corners and the room
  // beside the pointer out.
  void ShapeToOutline() {
    if (!SeeThroughPixelsBlend()) setMask(QRegion(Outline(0).toFillPolygon().toPolygon(), Qt::WindingFill));
  }

  QIcon TitleIcon() const {
    switch (icon_) {
      case 1: return style()->standardIcon(QStyle::SP_MessageBoxInformation);
      case 2: return style()->standardIcon(QStyle::SP_MessageBoxWarning);
      case 3: return style()->standardIcon(QStyle::SP_MessageBoxCritical);
      default: return {};
    }
  }

  // The size of the content: the icon and the bold title on the first line,
  // the word-wrapped text below.
  QSize ContentSize() {
    QFont bold = font();
    bold.setBold(true);
    titleSize_ = QFontMetrics(bold).size(Qt::TextSingleLine, title_);
    textSize_ = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::TextWordWrap, text_).size();
    int width = textSize_.width();
    int height = textSize_.height();
    if (HasTitle()) {
      const int icon = icon_ != 0 ? kIconSize + 6 : 0;
      width = std::max(width, icon + titleSize_.width());
      height += std::max(kIconSize, QFontMetrics(bold).height()) + 4;
    }
    return {width, height};
  }

  // Places the window so that the pointer's tip is at the middle of the
  // anchor's lower edge, the balloon below it; or at the mouse, the balloon
  // above it, or below where the screen has no room above; or, for a centred
  // tip, at the middle of the tool's lower edge, the balloon below it.
  void Relayout() {
    const QSize content = ContentSize() + QSize(2 * kMargin, 2 * kMargin);
    const QWidget* below = anchor_ ? anchor_.data() : centred_ ? tool_.data() : nullptr;
    const QPoint point = below ? below->mapToGlobal(QPoint(below->width() / 2, below->height())) : QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(point);
    const QRect area = screen ? screen->availableGeometry() : QRect(point - QPoint(2000, 2000), QSize(4000, 4000));
    if (!balloon_) {
      body_ = QRect(QPoint(0, 0), content);
      QPoint at = point + QPoint(0, 20);
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - content.width())));
      setGeometry(QRect(at, content));
      ShapeToOutline();
      update();
      return;
    }
    pointsDown_ = !below && point.y() - kStemHeight - content.height() >= area.top();
    int left = point.x() - (centred_ && !anchor_ ? content.width() / 2 : kStemInset);
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() - content.width()));
    stemX_ = std::clamp(point.x() - left, kRadius + kStemWidth / 2, content.width() - kRadius - kStemWidth / 2);
    body_ = QRect(QPoint(0, pointsDown_ ? 0 : kStemHeight), content);
    const int top = pointsDown_ ? point.y() - kStemHeight - content.height() : point.y();
    setGeometry(left, top, content.width(), content.height() + kStemHeight);
    ShapeToOutline();
    update();
  }

  void Pop() {
    if (!tool_ || !tool_->isVisible()) return;
    Relayout();
    show();
    autoPop_.start();
  }

  const bool balloon_;
  QPointer<QWidget> tool_;
  QPointer<QWidget> anchor_;
  bool centred_ = false;
  QString text_;
  QString title_;
  std::int32_t icon_ = 0;
  QColor background_;  // invalid: the palette's
  QColor foreground_;
  QTimer initial_;
  QTimer autoPop_;
  bool poppedDown_ = false;  // the time ran out; the tip waits for the mouse to leave the tool
  // The layout that Relayout worked out.
  QRect body_;
  QSize titleSize_;
  QSize textSize_;
  int stemX_ = 0;
  bool pointsDown_ = true;
};

}  // namespace

std::unique_ptr<TooltipControl> QtTooltips::CreateControl(std::uint32_t style) {
  return std::make_unique<BalloonTip>(style);
}

}  // namespace keyloft
