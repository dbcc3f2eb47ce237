# a chain of 3, then a star of 3 leaves
1 2
2 3

1 2
1 3
1 4
