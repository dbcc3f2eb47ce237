"""What the module's tests share: the batch command to compare with, the
sample libraries, seeded random trees and library files written for them."""

import os
import random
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
