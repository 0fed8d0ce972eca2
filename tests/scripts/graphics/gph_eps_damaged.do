* a damaged graph file whose begin record gives a graph size no page can have
* (a double of 1e305 and more) is refused by the PostScript and EPS writers,
* as files that are no graph are, and no file is written
foreach t in eps ps {
    capture noisily translate damaged.gph damaged.`t', replace
    assert _rc == 610
    capture confirm new file damaged.`t'
    assert _rc == 0
}
