#pragma once
#include "core/graph.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace qm {

// Where the substitutions of a comparison go: the report writer, a counter,
// a test's list. Each substitution is prepared on the thread that found it
// (several at once), into a record of the size the sink asks for, and taken
// on the thread that called the comparison, in the literal method's order,
// numbered from 1.
class SubstitutionSink {
public:
    virtual ~SubstitutionSink() = default;

    // The bytes of one record in a run of a pattern of `patternSize`
    // vertices into a target of `targetSize`; asked once, before anything is
    // prepared. By default the images themselves.
    virtual std::size_t recordSize(i32 patternSize, i32 targetSize)
    {
        (void)targetSize;
        return sizeof(i32) * static_cast<std::size_t>(patternSize);
    }
    // Writes the record of `mapping` (pattern vertex k on mapping[k-1]) to
    // `record`. Called on the search's threads, so it may only read.
    virtual void prepare(std::span<const i32> mapping, char* record) const
    {
        std::memcpy(record, mapping.data(), mapping.size_bytes());
    }
    // The substitution numbered `number`. False ends the run: the sink can
    // take no more (a report that cannot be written).
    virtual bool take(std::int64_t number, std::string_view record) = 0;
    // A line of the solution's own text (its headings, " Root of Graph 2: "
    // lines, the count block).
    virtual bool line(std::string_view text)
    {
        (void)text;
        return true;
    }
    // Nothing has come for a moment: a chance to hand on what waits.
    virtual void idle() {}
};

// A sink that reads the images back, for those that keep or test them.
class MappingSink : public SubstitutionSink {
public:
    bool take(std::int64_t number, std::string_view record) final
    {
        images_.resize(record.size() / sizeof(i32));
        std::memcpy(images_.data(), record.data(), images_.size() * sizeof(i32));
        return substitution(number, images_);
    }
    virtual bool substitution(std::int64_t number, std::span<const i32> mapping) = 0;

private:
    std::vector<i32> images_;
};

// What a run tells while it goes, besides its substitutions, in the literal
// method's order and on the thread that called the comparison: the steps
// whose status texts and progress the window shows, and how far the run has
// come. Every call does nothing unless overridden.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The pattern's table of `patternSize` vertices, `steps` of them below its root.
    virtual void patternTableBuilt(i32 patternSize, i64 steps)
    {
        (void)patternSize;
        (void)steps;
    }
    // An accepted target root: its table (`tableSteps`: the target vertices
    // on the pattern's levels below the root) and the lists (`listSteps`),
    // then its search starts.
    virtual void targetRootAccepted(i32 root, i32 targetSize, i64 tableSteps, i64 listSteps)
    {
        (void)root;
        (void)targetSize;
        (void)tableSteps;
        (void)listSteps;
    }
    // The search of an accepted root is over.
    virtual void targetRootSearched(i32 root) { (void)root; }
    // Target vertex `root` of `targetSize` has been tried as a root (every
    // vertex in turn, when the solution tries roots).
    virtual void targetRootTried(i32 root, i32 targetSize)
    {
        (void)root;
        (void)targetSize;
    }
    // How many substitutions have been taken so far; now and then.
    virtual void substitutionsSoFar(std::int64_t count) { (void)count; }
};

// Several observers as one.
class RunObservers final : public RunObserver {
public:
    RunObservers() = default;
    explicit RunObservers(std::vector<RunObserver*> observers) : observers_(std::move(observers)) {}
    void add(RunObserver* observer)
    {
        if (observer != nullptr)
            observers_.push_back(observer);
    }

    void patternTableBuilt(i32 patternSize, i64 steps) override
    {
        for (RunObserver* o : observers_)
            o->patternTableBuilt(patternSize, steps);
    }
    void targetRootAccepted(i32 root, i32 targetSize, i64 tableSteps, i64 listSteps) override
    {
        for (RunObserver* o : observers_)
            o->targetRootAccepted(root, targetSize, tableSteps, listSteps);
    }
    void targetRootSearched(i32 root) override
    {
        for (RunObserver* o : observers_)
            o->targetRootSearched(root);
    }
    void targetRootTried(i32 root, i32 targetSize) override
    {
        for (RunObserver* o : observers_)
            o->targetRootTried(root, targetSize);
    }
    void substitutionsSoFar(std::int64_t count) override
    {
        for (RunObserver* o : observers_)
            o->substitutionsSoFar(count);
    }

private:
    std::vector<RunObserver*> observers_;
};

} // namespace qm
