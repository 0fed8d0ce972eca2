* The page of a keyword search: margins, dot leaders ending in column 78,
* the help-topic and author line, old help markup, and a title too wide.
search regression, using(shown)
search regression, using(shown) nodetail noseparate
