#include "search/found.h"

#include "core/messages.h"

#include <string>
#include <utility>

namespace qm {

FoundWriter::FoundWriter(const SubstitutionSink& sink, std::size_t recordSize, InOrderEmitter<FoundPart>& emit,
                         const std::stop_token& stop)
    : sink_(sink), recordSize_(recordSize), emit_(emit), stop_(stop)
{
}

void FoundWriter::started() { since_ = std::chrono::steady_clock::now(); }

bool FoundWriter::due() const
{
    return emit_.delivering() && std::chrono::steady_clock::now() - since_ >= lingerLimit;
}

bool FoundWriter::found(std::span<const i32> mapping)
{
    if (part_.events.empty())
        started();
    const std::size_t at = part_.records.size();
    // A part's room for records is made at its first record, not at its
    // first event: a pattern of a million vertices has records of 4 MB, and
    // most pieces of its closed forms find nothing.
    if (at == 0)
        part_.records.reserve(partBytes + recordSize_);
    char* record = part_.records.extend(recordSize_);
    try {
        sink_.prepare(mapping, record);
    } catch (...) {
        part_.records.shrink(at);
        throw;
    }
    if (!part_.events.empty() && part_.events.back().kind == FoundEvent::Kind::Found)
        ++part_.events.back().count;
    else
        part_.events.push_back({FoundEvent::Kind::Found, 0, 1});
    // The clock is read now and then, not for every line.
    if (part_.records.size() >= partBytes || ((++sinceLastLook_ & 63) == 0 && due()))
        return flush();
    return going();
}

void FoundWriter::event(const FoundEvent& e)
{
    if (part_.events.empty())
        started();
    // Vertices tried that change nothing but the count of roots tried are
    // told as one.
    FoundEvent* last = part_.events.empty() ? nullptr : &part_.events.back();
    if (e.kind == FoundEvent::Kind::Tried && e.count == 0 && last != nullptr && last->kind == FoundEvent::Kind::Tried
        && last->count == 0) {
        last->root = e.root;
        return;
    }
    part_.events.push_back(e);
    if (part_.events.size() >= partEvents)
        flush();
}

bool FoundWriter::poll()
{
    if (!part_.events.empty() && due())
        return flush();
    return going();
}

bool FoundWriter::flush()
{
    if (part_.events.empty())
        return going();
    FoundPart out;
    std::swap(out, part_);
    going_ = emit_(std::move(out)) && going_;
    return going();
}

FoundDelivery::FoundDelivery(SubstitutionSink& sink, RunObserver& observer, const std::stop_token& stop,
                             std::size_t recordSize, i32 targetSize, std::int64_t listSteps)
    : sink_(sink), observer_(observer), stop_(stop), recordSize_(recordSize), targetSize_(targetSize),
      listSteps_(listSteps)
{
}

bool FoundDelivery::deliver(const FoundPart& part)
{
    std::size_t at = 0;
    bool going = true;
    for (const FoundEvent& e : part.events) {
        switch (e.kind) {
        case FoundEvent::Kind::Found: going = substitutions(e.count, part.records, at); break;
        case FoundEvent::Kind::Accepted:
            soFar_.lastAccepted = searching_ = e.root;
            soFar_.sinkFailed = !sink_.line(std::string(text::rootOfGraph2) + std::to_string(e.root));
            going = !soFar_.sinkFailed;
            observer_.targetRootAccepted(e.root, targetSize_, e.count, listSteps_);
            break;
        case FoundEvent::Kind::Searched:
            searching_ = 0;
            observer_.targetRootSearched(e.root);
            break;
        case FoundEvent::Kind::Tried: going = tried(e.root, e.count); break;
        }
        if (!going)
            break;
    }
    observer_.substitutionsSoFar(soFar_.substitutions);
    return going;
}

void FoundDelivery::finish()
{
    if (searching_ != 0)
        observer_.targetRootSearched(std::exchange(searching_, 0));
}

bool FoundDelivery::substitutions(std::int64_t count, const Records& records, std::size_t& at)
{
    for (std::int64_t k = 0; k < count; ++k, at += recordSize_) {
        if (!sink_.take(++soFar_.substitutions, std::string_view(records.data() + at, recordSize_))) {
            soFar_.sinkFailed = true;
            return false;
        }
        if (stop_.stop_requested()) {
            soFar_.stopped = true;
            return false;
        }
    }
    return true;
}

bool FoundDelivery::tried(i32 root, std::int64_t kind)
{
    for (i32 r = soFar_.lastTried + 1; r <= root; ++r)
        observer_.targetRootTried(r, targetSize_);
    soFar_.lastTried = root;
    if ((kind & FoundEvent::candidate) != 0)
        soFar_.lastCandidate = root;
    if ((kind & FoundEvent::tall) != 0)
        soFar_.lastTall = root;
    if (stop_.stop_requested()) {
        soFar_.stopped = true;
        return false;
    }
    return true;
}

} // namespace qm
