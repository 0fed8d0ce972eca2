# A directory of 12,000 files for the limit of dir(), and two files of a tree.
mkdir big tree
(cd big && seq -f "f%05g.txt" 12000 | xargs touch)
touch tree/a.do tree/b.do tree/c.txt
mkdir tree/inner
