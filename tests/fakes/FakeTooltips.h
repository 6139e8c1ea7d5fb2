#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/TooltipControl.h"

namespace keyloft::test {

// Records what is sent to tooltip windows, one line per call, in order:
// "create STYLE", "add FLAGS TEXT", "update TEXT", "title ICON TITLE",
// "bkcolor C", "textcolor C", "delay WHICH MS", "destroy".
class RecordingTooltips : public TooltipWindows {
 public:
  std::unique_ptr<TooltipControl> CreateControl(std::uint32_t style) override {
    log.push_back("create " + std::to_string(style));
    ++open;
    return std::make_unique<Control>(*this);
  }

  std::vector<std::string> log;
  int open = 0;  // tooltip windows that exist
  WindowHandle lastTool = nullptr;
  WindowHandle lastAnchor = nullptr;

 private:
  class Control : public TooltipControl {
   public:
    explicit Control(RecordingTooltips& owner) : owner_(owner) {}
    ~Control() override {
      owner_.log.push_back("destroy");
      --owner_.open;
    }
    void AddTool(const ToolInfo& tool) override {
      owner_.lastTool = tool.window;
      owner_.lastAnchor = tool.anchor;
      owner_.log.push_back("add " + std::to_string(tool.flags) + (tool.id == tool.window ? "" : " id?") + " " +
                           tool.text);
    }
    void UpdateTipText(const ToolInfo& tool) override { owner_.log.push_back("update " + tool.text); }
    void SetTitle(std::int32_t icon, const std::string& title) override {
      owner_.log.push_back("title " + std::to_string(icon) + " " + title);
    }
    void SetTipBkColor(std::uint32_t c) override { owner_.log.push_back("bkcolor " + std::to_string(c)); }
    void SetTipTextColor(std::uint32_t c) override { owner_.log.push_back("textcolor " + std::to_string(c)); }
    void SetDelayTime(std::uint32_t which, std::int32_t ms) override {
      owner_.log.push_back("delay " + std::to_string(which) + " " + std::to_string(ms));
    }

   private:
    RecordingTooltips& owner_;
  };
};

}  // namespace keyloft::test
