"""quillmore.count: the batch command's count, its refusals and its stop."""

import math
import os
import random
import signal
import subprocess
import sys
import textwrap
import threading
import _thread

import networkx as nx
import pytest
from networkx.algorithms import isomorphism

import quillmore
from conftest import cli_problem, graph_lists, report_substitutions, run_cli, sample, seeded_pairs, write_library


def cli_count(*args):
    code, out, err = run_cli("count", *args)
    assert code == 0, err
    number, word = out.split()
    assert word == "substitutions"
    return int(number)


def test_the_same_counts_as_the_batch_command_on_seeded_pairs(seeded_library):
    library, entries = seeded_library
    trees = quillmore.read(library)
    rng = random.Random(7)
    for i, j in seeded_pairs(entries, 40, 1):
        pattern, target = trees[i - 1], trees[j - 1]
        roots = rng.randint(1, pattern.order), rng.randint(1, target.order)
        expected = cli_count(library, i, library, j, "--root1", roots[0], "--root2", roots[1])
        assert quillmore.count(pattern, target) == expected, (i, j)
        assert quillmore.count(pattern, target, *roots) == expected, (i, j)


def test_trees_counted_before_and_while_they_are_first_rooted(seeded_library):
    """A tree read is rooted when first needed: counts of trees never rooted,
    of one tree into itself, and counts on other threads while this one
    roots the same trees, are the batch command's."""
    library, entries = seeded_library
    pairs = seeded_pairs(entries, 12, 3)
    expected = [cli_count(library, i, library, j) for i, j in pairs]
    for _ in range(3):
        trees = quillmore.read(library)
        assert quillmore.count(trees[4], trees[4]) == cli_count(library, 5, library, 5)
        counted = []
        counting = threading.Thread(target=lambda: counted.extend(
            quillmore.count(trees[i - 1], trees[j - 1]) for i, j in pairs))
        counting.start()
        shapes = [(tree.shape, tree.edges()) for tree in trees]
        counting.join()
        assert counted == expected
        assert shapes == [(tree.shape, tree.edges()) for tree in quillmore.read(library)]


def monomorphisms(pattern, target):
    """networkx's count of the same thing: every injective map of the
    pattern's vertices to the target's that sends each edge to an edge,
    which for trees keeps parents and children under matching roots."""
    matcher = isomorphism.GraphMatcher(target.to_networkx(), pattern.to_networkx())
    return [tuple(sorted(mapping, key=mapping.get)) for mapping in matcher.subgraph_monomorphisms_iter()]


def test_a_count_is_the_number_of_substitutions_compare_lists_and_networkx_finds(seeded_library):
    library, entries = seeded_library
    trees = quillmore.read(library)
    small = [(i, j) for i, j in seeded_pairs(entries, 200, 2)
             if len(entries[i - 1][1]) <= 7 and len(entries[j - 1][1]) <= 16][:12]
    assert len(small) == 12
    for i, j in small:
        listed = report_substitutions(library, i, library, j)
        assert len(set(listed)) == len(listed)
        assert set(listed) == set(monomorphisms(trees[i - 1], trees[j - 1])), (i, j)
        assert quillmore.count(trees[i - 1], trees[j - 1]) == len(listed)


def star(leaves):
    return quillmore.Tree.from_networkx(nx.star_graph(leaves))


@pytest.mark.parametrize("leaves, target_leaves", [(20, 60), (30, 100), (200, 1000)])
def test_counts_past_64_bits_are_exact(tmp_path, leaves, target_leaves):
    expected = math.perm(target_leaves, leaves)  # the centre on the centre, the leaves on distinct leaves
    assert expected > 2**64
    assert quillmore.count(star(leaves), star(target_leaves)) == expected
    library = write_library(tmp_path / "stars.drg", [("P", graph_lists(nx.star_graph(leaves))),
                                                     ("T", graph_lists(nx.star_graph(target_leaves)))])
    assert cli_count(library, 1, library, 2) == expected


def chains_on_a_hub(lengths):
    graph, last = nx.Graph(), 0
    for length in lengths:
        nx.add_path(graph, [0] + list(range(last + 1, last + 1 + length)))
        last += length
    return graph


def broom(leaves, handle):
    graph = nx.star_graph(leaves)
    nx.add_path(graph, [0] + list(range(leaves + 1, leaves + 1 + handle)))
    return graph


@pytest.mark.parametrize(
    "pattern, target",
    [
        (chains_on_a_hub(range(1, 24)), chains_on_a_hub(range(1, 24))),  # a vertex of too many shapes of children
        (chains_on_a_hub(range(1, 21)), broom(100_000, 50)),            # too many steps
        (nx.star_graph(2500), nx.star_graph(100_000)),                  # too many steps for the exact passes
    ],
    ids=["too wide", "too many steps", "too long past 64 bits"],
)
def test_a_refused_count_says_what_the_batch_command_says(tmp_path, pattern, target):
    def library(graph, name):
        return write_library(tmp_path / name, [(name, graph_lists(graph))])

    with pytest.raises(quillmore.CountRefused) as raised:
        quillmore.count(quillmore.Tree.from_networkx(pattern), quillmore.Tree.from_networkx(target))
    assert isinstance(raised.value, quillmore.InputError)
    assert str(raised.value) == cli_problem("count", library(pattern, "P"), 1, library(target, "T"), 1)


def test_a_pair_or_a_root_the_batch_command_refuses_is_refused_in_its_words():
    examples = sample("examples.drg")
    small, big = quillmore.read(examples)[0], quillmore.read(examples)[2]
    cases = [
        ((big, small), {}, ("count", examples, 3, examples, 1)),
        ((small, big), {"pattern_root": 7}, ("count", examples, 1, examples, 3, "--root1", 7)),
        ((small, big), {"target_root": 0}, ("count", examples, 1, examples, 3, "--root2", 0)),
    ]
    for args, roots, batch in cases:
        with pytest.raises(quillmore.InputError) as raised:
            quillmore.count(*args, **roots)
        assert str(raised.value) == cli_problem(*batch)


def test_ctrl_c_stops_a_count():
    # Counted through, this takes a minute or more.
    child = textwrap.dedent("""
        import networkx as nx, quillmore, sys
        pattern = quillmore.Tree.from_networkx(nx.star_graph(2000))
        target = quillmore.Tree.from_networkx(nx.star_graph(100_000))
        print("counting", flush=True)
        try:
            quillmore.count(pattern, target)
            print("counted")
        except KeyboardInterrupt:
            print("stopped")
    """)
    process = subprocess.Popen([sys.executable, "-c", child], stdout=subprocess.PIPE, text=True)
    assert process.stdout.readline() == "counting\n"
    threading.Event().wait(0.3)
    process.send_signal(signal.SIGINT)
    out, _ = process.communicate(timeout=30)
    assert out == "stopped\n" and process.returncode == 0


def test_an_interrupt_of_the_main_thread_stops_a_count_and_the_next_one_counts():
    pattern, target = star(2000), star(100_000)
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        quillmore.count(pattern, target)
    timer.join()
    assert quillmore.count(star(3), star(5)) == 60


def test_the_count_lets_other_threads_run():
    pattern, target = star(500), star(20_000)
    done = threading.Event()
    counted = []
    worker = threading.Thread(target=lambda: (counted.append(quillmore.count(pattern, target)), done.set()))
    naps = 0
    worker.start()
    # Each nap needs the GIL back to end: a count that held it would let
    # none end before it had finished.
    while not done.wait(0.01):
        naps += 1
    worker.join()
    assert counted == [math.perm(20_000, 500)]
    assert naps >= 5


@pytest.mark.skipif("QM_ADDRESS_SANITIZER" in os.environ,
                    reason="AddressSanitizer reserves more address space than any limit leaves")
def test_memory_that_runs_out_is_a_memory_error():
    child = textwrap.dedent("""
        import quillmore, resource
        edges = "".join("1 %d\\n" % v for v in range(2, 4_000_001))
        import io
        target = quillmore.read(io.BytesIO(edges.encode()), "edges")[0]
        pattern = quillmore.Tree.from_graph6(b"Cs")  # a star of three leaves
        del edges
        with open("/proc/self/statm") as statm:
            pages = int(statm.read().split()[0])
        size = pages * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (size + (32 << 20), resource.RLIM_INFINITY))
        try:
            quillmore.count(pattern, target)
            print("counted")
        except MemoryError as error:
            print("MemoryError:", error)
    """)
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, timeout=120)
    assert done.stdout == "MemoryError: No Memory!!\n", done.stderr
