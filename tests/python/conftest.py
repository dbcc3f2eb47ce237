"""What the module's tests share: the batch command to compare with, the
sample libraries, seeded random trees and library files written for them."""

import itertools
import os
import random
import re
import subprocess

import pytest

CLI = os.environ.get("QM_CLI", "quillmore-cli")
SAMPLES = os.environ.get("QM_SAMPLE_DATA", "data")
TEST_DATA = os.environ.get("QM_TEST_DATA", "tests/data")


def sample(name):
    return os.path.join(SAMPLES, name)


def run_cli(*args, stdin=None):
    """quillmore-cli's exit code, standard output and standard error."""
    done = subprocess.run([CLI, *map(str, args)], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def cli_problem(*args):
    """What the batch command says on stderr when it refuses, without its
    program name."""
    code, _, err = run_cli(*args)
    assert code == 1, err
    prefix = "quillmore-cli: "
    assert err.startswith(prefix) and err.count("\n") == 1, err
    return err[len(prefix):-1]


def report_substitutions(*args):
    """The substitutions the section of `compare ARGS --report -` lists, in
    its order: pattern vertex k's image at index k - 1."""
    code, out, err = run_cli("compare", *args, "--report", "-")
    assert code == 0, err
    return [tuple(map(int, m.group(1).split())) for m in re.finditer(r"^ *\d+\) +([\d ]+?) *\r?$", out, re.M)]


def seeded_pairs(entries, how_many, seed):
    """how_many seeded (pattern entry, target entry) pairs of a library's
    entries, the pattern no larger than its target."""
    rng = random.Random(seed)
    pairs = [(i, j) for i, j in itertools.product(range(1, len(entries) + 1), repeat=2)
             if len(entries[i - 1][1]) <= len(entries[j - 1][1])]
    return rng.sample(pairs, how_many)


def random_tree(n, rng):
    """A random tree on vertices 1..n as neighbour lists, with shuffled
    numbers and neighbour orders: each vertex below a random earlier one."""
    label = list(range(1, n + 1))
    rng.shuffle(label)
    lists = {v: [] for v in label}
    for k in range(1, n):
        a, b = label[k], label[rng.randrange(k)]
        lists[a].append(b)
        lists[b].append(a)
    for run in lists.values():
        rng.shuffle(run)
    return [lists[v] for v in range(1, n + 1)]


def graph_lists(graph):
    """A networkx graph's neighbour lists, its k-th node as vertex k."""
    number = {node: k for k, node in enumerate(graph, 1)}
    return [[number[w] for w in graph.adj[v]] for v in graph]


def library_text(entries):
    """A .drg library of (name, lists) entries."""
    parts = [str(len(entries))]
    for k, (name, lists) in enumerate(entries):
        if k:
            parts.append("* %d" % k)
        parts.append("%s %d" % (name, len(lists)))
        parts.append(" ".join(" ".join(map(str, run)) + " 0" for run in lists))
    return "\n".join(parts) + "\n"


def write_library(path, entries):
    path.write_text(library_text(entries))
    return str(path)


@pytest.fixture
def seeded_library(tmp_path):
    """A library of seeded random trees of 1 to 24 vertices."""
    rng = random.Random(2024)
    entries = [("T%d" % k, random_tree(rng.randint(1, 24), rng)) for k in range(1, 31)]
    return write_library(tmp_path / "seeded.drg", entries), entries
