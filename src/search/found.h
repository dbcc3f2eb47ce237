#pragma once
// What the threads of a search hand on, and how the calling thread takes it:
// the literal method's steps and the substitutions, in parts of bounded size.
#include "core/in_order_run.h"
#include "search/substitution_sink.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace qm {

// One step of the literal method as a worker found it.
struct FoundEvent {
    enum class Kind : std::uint8_t {
        Found,    // `count` substitutions, their records next in the part
        Accepted, // target root `root` accepted; `count`: its table's progress steps
        Searched, // the search of accepted root `root` is over
        Tried,    // every vertex up to `root` has been tried as a root; `count`: Candidate | Tall of `root`
    };
    static constexpr std::int64_t candidate = 1; // rooted in turn (of sufficient degree)
    static constexpr std::int64_t tall = 2;      // high enough: the literal method built its levels
    Kind kind = Kind::Found;
    i32 root = 0;
    std::int64_t count = 0;
};

// Records end to end, in room made once and never cleared first (a
// string's resize would fill what the sink writes over at once).
class Records {
public:
    void reserve(std::size_t bytes)
    {
        if (bytes > capacity_) {
            auto bigger = std::make_unique_for_overwrite<char[]>(bytes);
            std::copy(bytes_.get(), bytes_.get() + size_, bigger.get());
            bytes_ = std::move(bigger);
            capacity_ = bytes;
        }
    }
    // Room for `bytes` more at the end, to be written before anything else.
    char* extend(std::size_t bytes)
    {
        reserve(size_ + bytes);
        size_ += bytes;
        return bytes_.get() + size_ - bytes;
    }
    void shrink(std::size_t bytes) { size_ = std::min(size_, bytes); }
    std::size_t size() const { return size_; }
    const char* data() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0, capacity_ = 0;
};

// A piece of a search's output: its events in order, the records of the
// substitutions they count end to end.
struct FoundPart {
    std::vector<FoundEvent> events;
    Records records;
};

// A worker's side: collects what the search of one piece finds and hands
// it on in parts, a part once it is big, or at the end of the piece, or,
// while the piece is the one being delivered, once what it holds has waited
// a couple of milliseconds (so that a slow search's lines still reach the
// report at once).
class FoundWriter {
public:
    FoundWriter(const SubstitutionSink& sink, std::size_t recordSize, InOrderEmitter<FoundPart>& emit,
                const std::stop_token& stop);

    // The substitution `mapping`. False once the run is to end.
    bool found(std::span<const i32> mapping);
    void accepted(i32 root, std::int64_t tableSteps) { event({FoundEvent::Kind::Accepted, root, tableSteps}); }
    void searched(i32 root) { event({FoundEvent::Kind::Searched, root, 0}); }
    void tried(i32 root, bool candidate, bool tall)
    {
        event({FoundEvent::Kind::Tried, root,
               (candidate ? FoundEvent::candidate : 0) | (tall ? FoundEvent::tall : 0)});
    }
    // For a long search between its steps: false once the run is to end.
    // Hands on what waits when it is due.
    bool poll();
    // Hands on what waits, at the end of a piece. False once the run is to end.
    bool flush();
    bool going() const { return going_ && !stop_.stop_requested(); }

private:
    void event(const FoundEvent& e);
    void started();
    bool due() const;

    // A part is handed on at about this size, or sooner.
    static constexpr std::size_t partBytes = std::size_t{64} << 10;
    static constexpr std::size_t partEvents = 2048;
    static constexpr auto lingerLimit = std::chrono::milliseconds(2);

    const SubstitutionSink& sink_;
    const std::size_t recordSize_;
    InOrderEmitter<FoundPart>& emit_;
    const std::stop_token& stop_;
    FoundPart part_;
    std::chrono::steady_clock::time_point since_; // when part_ got its first content
    unsigned sinceLastLook_ = 0;
    bool going_ = true;
};

// What the calling thread made of the parts taken so far.
struct FoundSoFar {
    std::int64_t substitutions = 0;
    bool stopped = false;    // a stop was requested
    bool sinkFailed = false; // the sink refused a line or a substitution
    i32 lastTried = 0;       // the last vertex tried as a root
    i32 lastCandidate = 0;   // of those, the last rooted in turn
    i32 lastTall = 0;        // the last whose levels the literal method built
    i32 lastAccepted = 0;
};

// The calling thread's side: gives each part's substitutions to the sink,
// numbered on from those before, the general method's " Root of Graph 2: "
// line to each accepted root, and the steps to the observer; a stop is
// honoured after every substitution and every root.
class FoundDelivery {
public:
    FoundDelivery(SubstitutionSink& sink, RunObserver& observer, const std::stop_token& stop, std::size_t recordSize,
                  i32 targetSize, std::int64_t listSteps);

    // False once the run is to end.
    bool deliver(const FoundPart& part);
    // The run is over: a search it cut short is told over too.
    void finish();
    const FoundSoFar& soFar() const { return soFar_; }

private:
    bool substitutions(std::int64_t count, const Records& records, std::size_t& at);
    bool tried(i32 root, std::int64_t kind);

    SubstitutionSink& sink_;
    RunObserver& observer_;
    const std::stop_token& stop_;
    const std::size_t recordSize_;
    const i32 targetSize_;
    const std::int64_t listSteps_;
    FoundSoFar soFar_;
    i32 searching_ = 0; // the accepted root whose search is told begun and not over
};

} // namespace qm
