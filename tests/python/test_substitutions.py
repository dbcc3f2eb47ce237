"""quillmore.substitutions: the batch command's report, one tuple at a time,
and a search that ends when the loop does."""

import gc
import os
import random
import threading
import time
import _thread

import networkx as nx
import pytest

import quillmore
from conftest import (cli_problem, graph_lists, library_text, random_tree, report_substitutions, sample,
                      seeded_pairs, write_library)
from test_networkx import LABELS, networkx_tree


def test_the_same_substitutions_in_the_same_order_as_the_report_of_the_batch_command(seeded_library):
    library, entries = seeded_library
    trees = quillmore.read(library)
    rng = random.Random(11)
    for i, j in seeded_pairs(entries, 24, 3):
        pattern, target = trees[i - 1], trees[j - 1]
        roots = rng.randint(1, pattern.order), rng.randint(1, target.order)
        cases = [
            (dict(), (library, i, library, j)),
            (dict(pattern_root=roots[0], target_root=roots[1]),
             (library, i, library, j, "--root1", roots[0], "--root2", roots[1])),
            # The other direction: the target as Graph 1, the pattern as Graph 2.
            (dict(pattern_root=roots[0]), (library, j, library, i, "--reverse", "--root2", roots[0])),
        ]
        for options, batch in cases:
            expected = report_substitutions(*batch)
            for jobs in (1, 3):
                assert list(quillmore.substitutions(pattern, target, jobs=jobs, **options)) == expected, \
                    (i, j, options, jobs)


def test_many_substitutions_come_through_the_buffer_whole_and_in_order(tmp_path):
    # 34,560 substitutions of 9 vertices: more chunks than the buffer holds.
    pattern, target = nx.balanced_tree(2, 2), nx.balanced_tree(4, 3)
    pattern.add_edge(6, 7)
    pattern.add_edge(6, 8)
    library = write_library(tmp_path / "pair.drg", [
        ("P", [[w + 1 for w in pattern.adj[v]] for v in sorted(pattern)]),
        ("T", [[w + 1 for w in target.adj[v]] for v in sorted(target)]),
    ])
    expected = report_substitutions(library, 1, library, 2)
    assert len(expected) == 34_560
    trees = quillmore.read(library)
    assert list(quillmore.substitutions(*trees, jobs=2)) == expected


@pytest.mark.parametrize("kind", ["strings", "tuples", "frozensets", "numbers from 0"])
def test_trees_from_networkx_give_their_node_labels(tmp_path, kind):
    labels = LABELS[kind](40)
    graphs = networkx_tree(7, 5, labels[:7]), networkx_tree(40, 6, labels)
    pattern, target = map(quillmore.Tree.from_networkx, graphs)
    # The same trees with numbers: vertex k is the k-th node, its neighbours
    # in the same order.
    numbered = quillmore.read(write_library(tmp_path / "numbered.drg", [(g.name, graph_lists(g)) for g in graphs]))
    by_number = list(quillmore.substitutions(*numbered, pattern_root=3, target_root=20))
    assert by_number
    vertices = target.vertices()
    expected = [tuple(vertices[v - 1] for v in s) for s in by_number]
    assert list(quillmore.substitutions(pattern, target, pattern.vertices()[2], vertices[19])) == expected


def tasks():
    """The threads of this process."""
    return len(os.listdir("/proc/self/task"))


def stars():
    """A pair with more substitutions than anyone will iterate."""
    return quillmore.Tree.from_networkx(nx.star_graph(40)), quillmore.Tree.from_networkx(nx.star_graph(1000))


def assert_ended(threads_before):
    assert quillmore._engine._searches_running() == 0
    # A joined thread may still be listed for a moment: the kernel wakes its
    # joiner before it takes the thread's entry away.
    deadline = time.monotonic() + 5
    while tasks() != threads_before and time.monotonic() < deadline:
        time.sleep(0.001)
    assert tasks() == threads_before


def leave_by_break(pattern, target):
    for _ in quillmore.substitutions(pattern, target):
        break


def leave_by_close(pattern, target):
    found = quillmore.substitutions(pattern, target)
    next(found)
    found.close()
    assert next(found, None) is None


def leave_a_with_block(pattern, target):
    with quillmore.substitutions(pattern, target) as found:
        next(found)


def leave_by_an_exception(pattern, target):
    with pytest.raises(ZeroDivisionError):
        for k, _ in enumerate(quillmore.substitutions(pattern, target)):
            if k == 100_000:
                1 / 0


def leave_a_generator_closed(pattern, target):
    def each():
        yield from quillmore.substitutions(pattern, target)
    found = each()
    next(found)
    found.close()


def leave_to_the_garbage_collector(pattern, target):
    found = [quillmore.substitutions(pattern, target)]
    found.append(found)  # a cycle: only the collector lets it go
    next(found[0])
    del found
    gc.collect()


@pytest.mark.parametrize("leave", [leave_by_break, leave_by_close, leave_a_with_block, leave_by_an_exception,
                                   leave_a_generator_closed, leave_to_the_garbage_collector])
def test_leaving_early_ends_the_search_and_its_threads(leave):
    pattern, target = stars()
    threads = tasks()
    leave(pattern, target)
    assert_ended(threads)
    # The next search starts and runs to its end.
    assert len(list(quillmore.substitutions(*quillmore.read(sample("examples.drg"))[0:3:2]))) == 32
    assert_ended(threads)


def slow_pair(tmp_path):
    """A pattern of 3,000 vertices that the search looks for in 200,000
    for many seconds before it finds any."""
    entries = [("P", random_tree(3000, random.Random(2))), ("T", random_tree(200_000, random.Random(1)))]
    library = tmp_path / "slow.drg"
    library.write_text(library_text(entries))
    return quillmore.read(str(library))


def interrupted_after(seconds, iterate):
    timer = threading.Timer(seconds, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            iterate()
    finally:
        timer.cancel()
        timer.join()


def test_ctrl_c_while_the_iterator_waits_for_the_search_ends_the_search(tmp_path):
    pattern, target = slow_pair(tmp_path)
    threads = tasks()
    found = quillmore.substitutions(pattern, target, jobs=2)
    interrupted_after(0.3, lambda: next(found))
    # Stopped before the interrupt was raised, though the iterator is still held.
    assert_ended(threads)
    assert next(found, None) is None
    assert quillmore.count(*stars()) > 0


def test_ctrl_c_in_the_loop_ends_the_search(tmp_path):
    pattern, target = stars()
    threads = tasks()

    def iterate():
        for _ in quillmore.substitutions(pattern, target):
            pass
    interrupted_after(0.3, iterate)
    assert_ended(threads)


def test_a_pair_or_a_root_that_count_refuses_is_refused_before_any_search():
    examples = sample("examples.drg")
    small, big = quillmore.read(examples)[0], quillmore.read(examples)[2]
    cases = [
        ((big, small), {}, ("compare", examples, 3, examples, 1)),
        ((small, big), {"pattern_root": 7}, ("compare", examples, 1, examples, 3, "--root1", 7)),
        ((small, big), {"target_root": 13}, ("compare", examples, 1, examples, 3, "--root2", 13)),
    ]
    for args, roots, batch in cases:
        with pytest.raises(quillmore.InputError) as raised:
            quillmore.substitutions(*args, **roots)
        assert str(raised.value) == cli_problem(*batch, "--report", "-")
    with pytest.raises(TypeError):
        quillmore.substitutions(small, "Tree12")
    with pytest.raises(ValueError):
        quillmore.substitutions(small, big, jobs=0)
    assert quillmore._engine._searches_running() == 0
