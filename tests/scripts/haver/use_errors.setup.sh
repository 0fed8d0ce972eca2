# A copy of the database under a name with a blank.
cp db.dat "my db.dat"
