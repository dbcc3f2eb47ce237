// "Show in Picture" in the context menu of a substitution line of the Report
// tab: the target's picture marks the substitution's image and scrolls to it.
#include "main_window.h"
#include "picture/image_marks.h"
#include "report_page.h"
#include "report_sections.h"
#include "slot_panel.h"
#include "window_texts.h"

#include <QTabWidget>

#include <atomic>

namespace qm::ui {

namespace {

std::string chosenName(const GraphLibrary& library)
{
    return library.chosen >= 1 && static_cast<std::size_t>(library.chosen) <= library.entries.size()
               ? library.entries[static_cast<std::size_t>(library.chosen - 1)].name
               : std::string();
}

// True when `mapping` sends distinct pattern vertices to distinct vertices
// of a tree of `size`.
bool fits(const std::vector<i32>& mapping, i32 size)
{
    std::vector<bool> used(static_cast<std::size_t>(size) + 1, false);
    for (const i32 v : mapping) {
        if (v < 1 || v > size || used[static_cast<std::size_t>(v)])
            return false;
        used[static_cast<std::size_t>(v)] = true;
    }
    return true;
}

} // namespace

void MainWindow::showInPicture(qint64 offset)
{
    command([this, offset] {
        const ReportView& view = *reportPage_->reReport;
        const auto line = parseSubstitutionLine(view.lineAt(offset).second);
        if (!line)
            return;
        // The section's head may lie far back in a big report: read beside.
        std::optional<SectionHead> head;
        const TextReader reader = view.reader();
        const std::atomic<bool> never{false};
        beside([&](UserInterface&) { head = sectionHeadBefore(reader, offset, line->mapping.size(), never); });
        const auto warn = [this](const QString& text) {
            dialogs_.message(this, text, text::appTitle, MessageButtons::Ok, MessageIcon::Warning);
        };
        if (!head) {
            warn(text::noSectionHead);
            return;
        }
        // The slot that shows the section's target: its own slot first.
        const auto reported = static_cast<std::size_t>(head->targetSlot - 1);
        int shownIn = 0;
        for (const int slot : {head->targetSlot, 3 - head->targetSlot}) {
            const GraphLibrary& library = workspace_.library(slot);
            if (workspace_.state(slot) == GraphState::Accepted && library.path == head->library[reported]
                && chosenName(library) == head->graph[reported]
                && workspace_.graph(slot).vertexCount == head->size[reported]) {
                shownIn = slot;
                break;
            }
        }
        const QString graphName = QString::fromLocal8Bit(head->graph[reported]);
        if (shownIn == 0) {
            warn(text::noTargetShown(graphName, QString::fromLocal8Bit(head->library[reported])));
            return;
        }
        TreeBox& box = *panel(shownIn).sbTree;
        const auto size = static_cast<i32>(box.tree().vertexCount());
        if (!fits(line->mapping, size)) {
            warn(text::notASubstitution(graphName));
            return;
        }
        forgetImages();
        std::vector<i32> image = picture::imageTable(line->mapping, size);
        // The image's vertex nearest the root: the first in the rows' order.
        const auto vertices = box.tree().levels.vertices();
        std::size_t first = 0;
        while (first < vertices.size() && image[static_cast<std::size_t>(vertices[first] - 1)] == 0)
            ++first;
        box.markImage(std::move(image));
        pcPages->setCurrentIndex(0);
        box.reveal(first);
    });
}

} // namespace qm::ui
