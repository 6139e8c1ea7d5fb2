/*
 * Holds tooltip settings in fields and builds a TooltipControl from them on Create; the colour,
 * title, icon and text setters also push to a control that already exists.
 */
#include "shell/CTooltip.h"

#include <utility>

namespace keyloft {

CTooltip::CTooltip(TooltipWindows& windows) : windows_(windows) {}

CTooltip::~CTooltip() { Destroy(); }

void CTooltip::SendTitle() {
  // A live control gets the title only when both an icon and a title text are set, while Create
  // sends it when either one is.
  if (tooltip_ && icon_ != 0 && !title_.empty()) tooltip_->SetTitle(icon_, title_);
}

void CTooltip::SetBackColor(std::uint32_t colour) {
  backColor_ = colour;
  if (tooltip_) tooltip_->SetTipBkColor(colour);
}

void CTooltip::SetTitle(std::string title) {
  title_ = std::move(title);
  SendTitle();
}

void CTooltip::SetForeColor(std::uint32_t colour) {
  foreColor_ = colour;
  if (tooltip_) tooltip_->SetTipTextColor(colour);
}

void CTooltip::SetIcon(std::int32_t icon) {
  icon_ = icon;
  SendTitle();
}

void CTooltip::SetTipText(std::string text) {
  tipText_ = std::move(text);
  tool_.text = tipText_;
  if (tooltip_) tooltip_->UpdateTipText(tool_);
}

void CTooltip::Create(WindowHandle parentHwnd) {
  Destroy();
  // Destroy runs first so the old control is gone before its replacement is made; only style 1
  // adds the balloon flag.
  tooltip_ = windows_.CreateControl(TTS_ALWAYSTIP | TTS_NOPREFIX | (style_ == 1 ? TTS_BALLOON : 0));
  tool_.flags = TTF_IDISHWND | TTF_SUBCLASS | (centered_ ? TTF_CENTERTIP : 0);
  tool_.window = parentHwnd;
  tool_.id = parentHwnd;
  tool_.anchor = anchor_;
  tooltip_->AddTool(tool_);
  if (!title_.empty() || icon_ != 0) tooltip_->SetTitle(icon_, title_);
  if (foreColor_ != 0) tooltip_->SetTipTextColor(foreColor_);
  if (backColor_ != 0) tooltip_->SetTipBkColor(backColor_);
  tooltip_->SetDelayTime(TTDT_AUTOPOP, visibleTime_);
  tooltip_->SetDelayTime(TTDT_INITIAL, delayTime_);
}

void CTooltip::Destroy() { tooltip_.reset(); }

}  // namespace keyloft
