#include "platform/ui/host_look.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include "platform/ui/host_qt.h"
#include "platform/ui/host_text.h"

namespace host {
namespace {

constexpr qreal kCornerRadius = 4;
constexpr QColor kTrackColor(0xDD, 0xE0, 0xE5);

bool IsLiveDefaultButton(const QStyleOption* option) {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  return button && (button->features & QStyleOptionButton::DefaultButton) &&
         (button->state & QStyle::State_Enabled);
}

void DrawRounded(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& outline) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(outline);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
  painter.restore();
}

void DrawButtonFace(const QStyleOption* option, QPainter& painter) {
  if (!(option->state & QStyle::State_Enabled)) {
    return DrawRounded(painter, option->rect, option->palette.window().color(), kOutlineColor.lighter(112));
  }
  const bool isDefault = IsLiveDefaultButton(option);
  QColor fill = isDefault ? kAccentColor : QColor(Qt::white);
  if (option->state & QStyle::State_Sunken) {
    fill = fill.darker(118);
  } else if (option->state & QStyle::State_MouseOver) {
    fill = fill.darker(104);
  }
  DrawRounded(painter, option->rect, fill, isDefault ? kAccentColor.darker(112) : kOutlineColor);
}

void DrawProgress(const QStyleOptionProgressBar& bar, QPainter& painter) {
  if (bar.progress <= bar.minimum) return;
  QRect done = bar.rect;
  done.setWidth(int64_t{done.width()} * (bar.progress - bar.minimum) / (bar.maximum - bar.minimum));
  DrawRounded(painter, done, kAccentColor, kAccentColor);
}

void DrawScrollBar(const QStyle& style, const QStyleOptionComplex* option, QPainter& painter,
                   const QWidget* widget) {
  constexpr int kThumbMargin = 3;
  const auto partRect = [&](QStyle::SubControl part) {
    return style.subControlRect(QStyle::CC_ScrollBar, option, part, widget);
  };
  painter.fillRect(option->rect, kTrackColor.lighter(107));
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (!bar || bar->maximum == bar->minimum) return;

  const bool isHeld =
      (option->state & QStyle::State_Sunken) && option->activeSubControls == QStyle::SC_ScrollBarSlider;
  const QColor thumb = kOutlineColor.darker(isHeld ? 135 : 105);
  DrawRounded(
      painter,
      partRect(QStyle::SC_ScrollBarSlider).adjusted(kThumbMargin, kThumbMargin, -kThumbMargin, -kThumbMargin),
      thumb, thumb);

  const auto drawArrow = [&](QStyle::SubControl part, QStyle::PrimitiveElement element) {
    QStyleOption arrow = *option;
    arrow.rect = partRect(part);
    style.drawPrimitive(element, &arrow, &painter, widget);
  };
  const bool isVertical = bar->orientation == Qt::Vertical;
  drawArrow(QStyle::SC_ScrollBarSubLine,
            isVertical ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowLeft);
  drawArrow(QStyle::SC_ScrollBarAddLine,
            isVertical ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight);
}

// Flat buttons and bars, with the default button in the accent colour.
class Style : public QProxyStyle {
 public:
  Style() : QProxyStyle("fusion") {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelButtonCommand) return DrawButtonFace(option, *painter);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_PushButtonLabel && IsLiveDefaultButton(option)) {
      QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton*>(option);
      label.palette.setColor(QPalette::ButtonText, Qt::white);
      return QProxyStyle::drawControl(element, &label, painter, widget);
    }
    if (element == CE_ProgressBarGroove) return DrawRounded(*painter, option->rect, kTrackColor, kTrackColor);
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (element == CE_ProgressBarContents && bar && bar->maximum > bar->minimum) {
      return DrawProgress(*bar, *painter);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_ScrollBar) return DrawScrollBar(*this, option, *painter, widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* result) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons || hint == SH_EtchDisabledText) return false;
    return QProxyStyle::styleHint(hint, option, widget, result);
  }
};

QPalette Palette() {
  const QColor background = ToQColor(kThemeDialogBackgroundColor);
  QPalette palette(background, background);
  palette.setColor(QPalette::Highlight, kAccentColor);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, ToQColor(kThemeInactiveTextColor));
  }
  return palette;
}

}  // namespace

void ApplyLook() {
  QApplication::setStyle(new Style);
  QApplication::setPalette(Palette());
  QApplication::setFont(ToQFont({}));
}

}  // namespace host
