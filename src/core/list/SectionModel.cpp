/*
 * Holds the ordered tabs, each a heap-allocated Section with a slot number kept separate from its
 * tab position. Tab 0 always exists: the constructor creates it with slot 0, DeleteSection refuses
 * index 0, and ClearApplication shrinks the list back to it. Slots are found by search, so a
 * section keeps its slot while deletions shift the indices. activeTab_ is a tab index kept within
 * range.
 */
#include "core/list/SectionModel.h"

#include <algorithm>

namespace zelmox {

SectionModel::SectionModel() {
    tabs_.push_back(std::make_unique<Section>(0, DefaultSectionName));
}

// Makes a deep copy. The tab the constructor made is dropped, and each Section is copied into a
// new unique_ptr, so the duplicate shares no Section objects with the original.
SectionModel SectionModel::Duplicate() const {
    SectionModel copy;
    copy.tabs_.clear();
    for (const auto& tab : tabs_) {
        copy.tabs_.push_back(std::make_unique<Section>(*tab));
    }
    copy.activeTab_ = activeTab_;
    copy.CurrentFileName = CurrentFileName;
    return copy;
}

Section* SectionModel::SectionGrids(int slot) {
    const auto found = std::find_if(tabs_.begin(), tabs_.end(),
                                    [slot](const auto& tab) { return tab->Slot() == slot; });
    return found == tabs_.end() ? nullptr : found->get();
}

// The const overload reuses the non-const search, which only reads.
const Section* SectionModel::SectionGrids(int slot) const {
    return const_cast<SectionModel*>(this)->SectionGrids(slot);
}

// An out-of-range index is ignored and leaves the active tab unchanged.
void SectionModel::SetActiveTab(int index) {
    if (index >= 0 && index < TabCount()) {
        activeTab_ = index;
    }
}

// The lowest free slot from 1 upward is used, so a deleted section's slot is reused, and slot 0 is
// never handed out. The new section becomes the active tab. When all slots below MaxSections are
// taken, the function returns nullptr and the name is dropped.
Section* SectionModel::AddSection(std::string name) {
    for (int slot = 1; slot < MaxSections; ++slot) {
        if (SectionGrids(slot) == nullptr) {
            tabs_.push_back(std::make_unique<Section>(slot, std::move(name)));
            activeTab_ = TabCount() - 1;
            return tabs_.back().get();
        }
    }
    return nullptr;
}

// index is a tab position, not a slot.
bool SectionModel::DeleteSection(int index) {
    if (index <= 0 || index >= TabCount()) {
        return false;
    }
    tabs_.erase(tabs_.begin() + index);
    // Deleting the last tab while it is active moves the selection to the new last tab.
    activeTab_ = std::min(activeTab_, TabCount() - 1);
    return true;
}

void SectionModel::ClearApplication() {
    // Destroys every tab except the first, which keeps its slot 0.
    tabs_.resize(1);
    Section& first = *tabs_.front();
    first.Empty();
    first.Name = DefaultSectionName;
    first.ChangeMark = false;
    activeTab_ = 0;
    CurrentFileName.clear();
}

// A single empty tab counts as nothing to save, even if it has been renamed.
bool SectionModel::AnythingToSave() const {
    return TabCount() != 1 || !Tab(0).IsEmpty();
}

int SectionModel::WatchCount() const {
    int count = 0;
    for (const auto& tab : tabs_) {
        count += tab->WatchCount();
    }
    return count;
}

int SectionModel::HighlightedCount() const {
    int count = 0;
    for (const auto& tab : tabs_) {
        count += tab->HighlightedCount();
    }
    return count;
}

// Row uses at(), so row 0 or a row past the end throws std::out_of_range.
TWatchObject& WatchAt(Section& section, int row) {
    return section.Row(row).Object;
}

} // namespace zelmox
