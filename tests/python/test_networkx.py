"""Trees to and from networkx and graph6: labels, order and names kept."""

import copy
import pickle
import random

import networkx as nx
import pytest

import quillmore
from conftest import random_tree, run_cli, sample


def networkx_tree(n, seed, labels):
    """A seeded random tree with nodes labels[0..n-1], added in a shuffled
    order, edges in a shuffled order."""
    rng = random.Random(seed)
    lists = random_tree(n, rng)
    graph = nx.Graph(name="T%d" % seed)
    order = list(range(n))
    rng.shuffle(order)
    graph.add_nodes_from(labels[k] for k in order)
    edges = [(labels[v - 1], labels[w - 1]) for v, run in enumerate(lists, 1) for w in run if w > v]
    rng.shuffle(edges)
    graph.add_edges_from(edges)
    return graph


LABELS = {
    "numbers from 1": lambda n: list(range(1, n + 1)),
    "numbers from 0": lambda n: list(range(n)),
    "strings": lambda n: ["v%d" % k for k in range(n)],
    "tuples": lambda n: [(k // 3, "abc"[k % 3]) for k in range(n)],
    "mixed": lambda n: [k if k % 2 else str(k) for k in range(n)],
    "negative and big": lambda n: [-(k * 2**70) - 1 for k in range(n)],
    "frozensets": lambda n: [frozenset({k, -k}) for k in range(n)],
}


@pytest.mark.parametrize("kind", LABELS)
def test_networkx_round_trips_keep_labels_order_and_name(kind):
    for seed, n in enumerate([1, 2, 5, 17, 40]):
        graph = networkx_tree(n, seed, LABELS[kind](n))
        tree = quillmore.Tree.from_networkx(graph)
        assert tree.vertices() == list(graph) and tree.order == n and tree.name == graph.name
        back = tree.to_networkx()
        assert list(back) == list(graph)
        assert {frozenset(e) for e in back.edges()} == {frozenset(e) for e in graph.edges()}
        assert back.name == graph.name and nx.is_tree(back)


def test_labels_change_no_count():
    target = quillmore.read(sample("examples.drg"))[2]
    for seed in range(6):
        plain = networkx_tree(6, seed, list(range(1, 7)))
        labelled = nx.relabel_nodes(plain, {v: "node %d" % v for v in plain})
        counts = {quillmore.count(quillmore.Tree.from_networkx(g), target) for g in (plain, labelled)}
        assert len(counts) == 1


def test_a_tree_from_networkx_counts_as_the_same_tree_read_by_the_batch_command(tmp_path):
    target = quillmore.read(sample("examples.drg"))[2]
    for seed in range(8):
        graph = networkx_tree(7, seed, ["n%d" % k for k in range(7)])
        number = {node: k for k, node in enumerate(graph, 1)}
        edges = tmp_path / ("tree%d.el" % seed)
        edges.write_text("".join("%d %d\n" % (number[u], number[v]) for u, v in graph.edges()))
        code, out, err = run_cli("count", edges, 1, sample("examples.drg"), 3)
        assert code == 0, err
        assert "%d substitutions\n" % quillmore.count(quillmore.Tree.from_networkx(graph), target) == out


def test_roots_are_labels():
    target = quillmore.read(sample("examples.drg"))[2]
    fork = quillmore.Tree.from_networkx(nx.Graph([("a", "b"), ("b", "c"), ("b", "d")]))
    assert quillmore.count(fork, target, pattern_root="b", target_root=12) == quillmore.count(fork, target)
    with pytest.raises(quillmore.InputError, match="^root 'z' is not a vertex of Graph 1$"):
        quillmore.count(fork, target, pattern_root="z")
    with pytest.raises(TypeError):
        quillmore.count(target, target, pattern_root="1")


@pytest.mark.parametrize(
    "graph",
    [nx.cycle_graph(4), nx.Graph([(1, 2), (3, 4)]), nx.Graph(), nx.Graph([(1, 2), (2, 2)])],
    ids=["cycle", "two parts", "empty", "loop"],
)
def test_a_graph_that_is_no_tree_is_refused(graph):
    with pytest.raises(quillmore.InputError, match="^from_networkx: The chosen graph isn't a tree$"):
        quillmore.Tree.from_networkx(graph)


@pytest.mark.parametrize("graph", [nx.DiGraph([(1, 2)]), nx.MultiGraph([(1, 2)])], ids=["directed", "multigraph"])
def test_only_plain_undirected_graphs_are_taken(graph):
    with pytest.raises(TypeError):
        quillmore.Tree.from_networkx(graph)


def test_graph6_from_networkx_reads_as_the_same_tree():
    for seed in range(5):
        # Nodes 0 to 11 in this order: networkx writes node k as vertex k of
        # the line in both formats.
        graph = nx.convert_node_labels_to_integers(networkx_tree(12, seed, list(range(12))))
        for text in (nx.to_graph6_bytes(graph), nx.to_graph6_bytes(graph, header=False).decode(),
                     nx.to_sparse6_bytes(graph)):
            tree = quillmore.Tree.from_graph6(text)
            assert (tree.name, tree.order) == ("G1", 12)
            assert {frozenset(e) for e in tree.edges()} == {frozenset((u + 1, v + 1)) for u, v in graph.edges()}
    with pytest.raises(quillmore.InputError, match="^from_graph6 takes one graph; the text holds 2$"):
        quillmore.Tree.from_graph6("A_\nA_\n")
    with pytest.raises(quillmore.InputError, match="^<string>:1: "):
        quillmore.Tree.from_graph6("D!C")


def test_a_tree_read_from_a_file_has_its_numbers_as_nodes():
    tree = quillmore.read(sample("examples.drg"))[0]
    graph = tree.to_networkx()
    assert list(graph) == list(range(1, tree.order + 1)) and graph.name == "Tree6Fork"
    assert sorted(graph.edges()) == sorted(tree.edges())
    assert quillmore.Tree.from_networkx(graph).edges() == tree.edges()


def test_a_tree_pickles_and_copies_as_it_is():
    read = quillmore.read(sample("examples.drg"))[2]
    labelled = quillmore.Tree.from_networkx(networkx_tree(9, 3, LABELS["tuples"](9)))
    for tree in (read, labelled):
        for again in (pickle.loads(pickle.dumps(tree)), copy.deepcopy(tree)):
            assert (again.name, again.library, again.entry, again.shape) == (tree.name, tree.library, tree.entry,
                                                                             tree.shape)
            assert again.vertices() == tree.vertices() and again.edges() == tree.edges()
            assert quillmore.count(again, read) == quillmore.count(tree, read)
