# Files the case works on, made before the program runs.
mkdir -p keep && : > a.txt && : > b.txt && : > "star*.txt" && ln -s b.txt link.txt
