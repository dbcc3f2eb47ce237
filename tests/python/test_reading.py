"""quillmore.read: every format and source the batch command reads, with
its words for what it refuses."""

import io
import os
import pathlib
import subprocess
import sys
import threading

import pytest

import quillmore
from conftest import TEST_DATA, cli_problem, run_cli, sample, write_library


def listed(library, *options):
    """What quillmore-cli list prints: (entry, name, size) of every graph."""
    code, out, err = run_cli("list", library, *options)
    assert code == 0, err
    return [(int(k), name, int(size)) for k, name, size in (line.split("\t") for line in out.splitlines())]


def described(trees):
    return [(tree.entry, tree.name, tree.order) for tree in trees]


@pytest.fixture
def converted(tmp_path):
    """examples.drg in every format the batch command writes and reads."""
    files = {"drg": sample("examples.drg")}
    for extension in ("g6", "s6", "el"):
        files[extension] = str(tmp_path / ("examples." + extension))
        code, _, err = run_cli("convert", sample("examples.drg"), "-o", files[extension])
        assert code == 0, err
    return files


def test_every_format_reads_what_the_batch_command_lists(converted):
    edges = None
    for extension, path in converted.items():
        trees = quillmore.read(path)
        assert described(trees) == listed(path), extension
        assert all(tree.library == path for tree in trees)
        # Round trips keep every vertex's neighbours, not their order.
        as_sets = [{frozenset(edge) for edge in tree.edges()} for tree in trees]
        assert edges is None or as_sets == edges, extension
        edges = as_sets


def test_a_tree_is_checked_rooted_and_classified_as_choosing_it():
    trees = quillmore.read(sample("shapes.drg"))
    assert [(tree.name, tree.shape) for tree in trees] == [
        (name, {"Point": "Point", "Chain": "Chain", "Star": "Star", "Tree": "Tree"}[name[:5].rstrip("0123456789")])
        for _, name, _ in listed(sample("shapes.drg"))
    ]
    first = quillmore.read(sample("two_graphs.drg"))[0]
    assert (first.name, first.order, first.shape, first.edges()) == ("Path3", 3, "Chain", [(1, 2), (2, 3)])
    assert first.vertices() == [1, 2, 3] and len(first) == 3
    assert repr(first) == "<quillmore.Tree 'Path3': 3 vertices, Chain>"


def test_every_source_reads_the_same_trees(converted, tmp_path):
    path = converted["g6"]
    expected = described(quillmore.read(path))
    with open(path, "rb") as binary, open(path) as text:
        assert described(quillmore.read(binary)) == expected
        assert described(quillmore.read(text)) == expected
    assert described(quillmore.read(pathlib.Path(path))) == expected
    # A stream without a name has no extension: its content tells the format.
    with open(path, "rb") as binary:
        in_memory = quillmore.read(io.BytesIO(binary.read()))
    assert described(in_memory) == expected and in_memory[0].library == "-"
    # A named pipe is read as it is written; its name tells the format.
    fifo = str(tmp_path / "pipe.g6")
    os.mkfifo(fifo)
    writer = threading.Thread(target=lambda: pathlib.Path(fifo).write_bytes(pathlib.Path(path).read_bytes()))
    writer.start()
    assert described(quillmore.read(fifo)) == expected
    writer.join()
    # "-" is standard input.
    script = "import quillmore; print([(t.name, t.order) for t in quillmore.read('-')])"
    with open(path, "rb") as binary:
        done = subprocess.run([sys.executable, "-c", script], stdin=binary, capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.decode().strip() == repr([(name, size) for _, name, size in expected])


def test_format_and_base_say_how_to_read(tmp_path):
    edges = tmp_path / "path.dat"
    edges.write_text("0 1\n1 2\n")
    tree = quillmore.read(str(edges), "edges", base=0)[0]
    assert (tree.order, tree.edges()) == (3, [(1, 2), (2, 3)])
    expected = listed(str(edges), "--from", "edges", "--base", "0")
    assert described(quillmore.read(str(edges), "edges", base=0)) == expected
    with pytest.raises(ValueError, match="format must be drg, graph6, sparse6 or edges, not dot"):
        quillmore.read(str(edges), "dot")
    with pytest.raises(ValueError, match="base must be 0 or 1, not 2"):
        quillmore.read(str(edges), "edges", base=2)
    with pytest.raises(TypeError):
        quillmore.read(42)


@pytest.mark.parametrize(
    "name, text",
    [
        ("bad.g6", "DhC\nD!C\n"),                # a character graph6 does not use, on line 2
        ("short.g6", "DhC\nDh\n"),               # a body too short for its vertex count
        ("incremental.s6", ":DgC\n;Dg\n"),       # incremental sparse6
        ("letters.el", "1 2\n2 x\n"),            # an edge list line that is no edge
        ("graph.dot", "graph { 1 -- 2 }\n"),    # DOT is written, not read
    ],
)
def test_a_malformed_file_is_refused_with_the_batch_commands_words(tmp_path, name, text):
    path = tmp_path / name
    path.write_text(text)
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.read(str(path))
    assert str(raised.value) == cli_problem("list", path)
    assert isinstance(raised.value, ValueError)


def test_a_graph_that_is_no_tree_is_refused_unless_left_out():
    rejected = sample("rejected.drg")
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.read(rejected)
    # The first graph, as count says when it chooses it.
    assert str(raised.value) == cli_problem("count", rejected, 1, rejected, 1)
    assert quillmore.read(rejected, trees_only=True) == []
    outcomes = quillmore.read(TEST_DATA + "/choose_outcomes.drg", trees_only=True)
    assert described(outcomes) == [(1, "Chain3", 3)]


def test_a_library_that_cannot_be_opened_is_an_os_error(tmp_path):
    missing = tmp_path / "missing.drg"
    with pytest.raises(FileNotFoundError) as raised:
        quillmore.read(str(missing))
    assert str(raised.value) == cli_problem("list", missing)
    with pytest.raises(IsADirectoryError) as raised:
        quillmore.read(str(tmp_path))
    assert str(raised.value) == cli_problem("list", tmp_path)
    # A name of bytes that are no UTF-8 is the file's; messages show U+FFFD.
    odd = os.fsdecode(bytes(tmp_path) + b"/odd\xff.drg")
    with pytest.raises(FileNotFoundError, match="odd\ufffd.drg: No such file or directory"):
        quillmore.read(odd)
    pathlib.Path(odd).write_bytes(pathlib.Path(sample("two_graphs.drg")).read_bytes())
    assert [tree.name for tree in quillmore.read(odd)] == ["Path3", "Star4"]


def test_a_count_beyond_the_file_warns_and_reads_what_is_there(tmp_path):
    path = tmp_path / "short.drg"
    write_library(path, [("A", [[2], [1]]), ("B", [[]])])
    path.write_text(path.read_text().replace("2", "5", 1))
    with pytest.warns(UserWarning, match=r"its count claims 3 more graphs than the file holds \(entries 3 to 5"):
        trees = quillmore.read(str(path))
    assert described(trees) == [(1, "A", 2), (2, "B", 1)]
