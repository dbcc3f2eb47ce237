"""quillmore.table: the rows of the batch command's table."""

import json
import math
import threading
import _thread

import networkx as nx
import pytest

import quillmore
from conftest import graph_lists, run_cli, sample, write_library


def cli_rows(patterns, targets, *options):
    """The rows of quillmore-cli table as tuples, in the TableRow's order."""
    code, out, err = run_cli("table", patterns, targets, "--format", "json", *options)
    assert code == 0, err
    return [tuple(json.loads(line).values()) for line in out.splitlines()]


@pytest.mark.parametrize("reverse", [False, True], ids=["forward", "reverse"])
def test_the_rows_of_the_batch_commands_table(reverse):
    patterns, targets = sample("rejected.drg"), sample("shapes.drg")
    options = ["--reverse"] if reverse else []
    for first, second in [(patterns, targets), (targets, sample("examples.drg"))]:
        expected = cli_rows(first, second, *options)
        for jobs in (1, 3):
            assert [tuple(row) for row in quillmore.table(first, second, jobs, reverse=reverse)] == expected


def test_a_row_has_the_tables_fields_by_name():
    row = quillmore.table(sample("shapes.drg"), sample("rejected.drg"), 1)[0]
    assert isinstance(row, quillmore.TableRow) and len(row) == 8
    assert (row.pattern_entry, row.pattern_name, row.pattern_vertices) == (1, "Point1", 1)
    assert (row.target_entry, row.target_name, row.target_vertices) == (1, "AsymmetricLists", 3)
    assert (row.count, row.status) == (None, "target-asymmetric")


def test_trees_made_in_python_table_as_their_library_does(seeded_library):
    library, _ = seeded_library
    trees = quillmore.read(library)
    expected = cli_rows(library, sample("examples.drg"))
    assert [tuple(row) for row in quillmore.table(trees, quillmore.read(sample("examples.drg")), 2)] == expected
    with open(library, "rb") as stream:
        assert [tuple(row) for row in quillmore.table(stream, sample("examples.drg"), 2)] == expected
    # Trees without a name take G and their place.
    unnamed = quillmore.Tree.from_networkx(nx.path_graph(3))
    rows = quillmore.table([unnamed, unnamed], [trees[0]], 1)
    assert [(row.pattern_name, row.pattern_entry) for row in rows] == [("G1", 1), ("G2", 2)]


def test_counts_past_64_bits_stand_whole(tmp_path):
    stars = write_library(tmp_path / "stars.drg", [("S%d" % k, graph_lists(nx.star_graph(k))) for k in (25, 90)])
    rows = quillmore.table(stars, stars, 2)
    assert [row.count for row in rows] == [math.perm(25, 25), math.perm(90, 25), 0, math.perm(90, 90)]
    assert [tuple(row) for row in rows] == cli_rows(stars, stars)


def test_jobs_must_be_a_number_of_threads():
    for jobs in (0, 4097, 1.5, True):
        with pytest.raises(ValueError, match="jobs needs a number of threads from 1 to 4096"):
            quillmore.table(sample("shapes.drg"), sample("shapes.drg"), jobs)
    with pytest.raises(TypeError):
        quillmore.table([1, 2], sample("shapes.drg"))


def test_an_interrupt_stops_a_table():
    patterns = [quillmore.Tree.from_networkx(nx.star_graph(2000))]
    targets = [quillmore.Tree.from_networkx(nx.star_graph(100_000))]
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        quillmore.table(patterns, targets, 2)
    timer.join()
