-- The database behind the data source orvextest of the odbc cases.
CREATE TABLE t (id INTEGER, name VARCHAR(40), born DATE, note BLOB);
INSERT INTO t VALUES (1, 'Ann', '1960-01-02', x'00'), (2, 'Bob', NULL, x'01'), (3, 'O''Brien', '2000-02-29', NULL);
CREATE TABLE kinds ("Customer Code" VARCHAR(8), wide VARCHAR(500), big BIGINT, tiny TINYINT,
                    stamp TIMESTAMP, "first name" VARCHAR(10), "2nd value" INTEGER, r REAL);
INSERT INTO kinds VALUES ('C1', 'short', 9007199254740993, 5, '2012-12-12 10:30:15.250', 'x', 1, 1.5);
INSERT INTO kinds VALUES ('C2', NULL, 1, 200, NULL, NULL, NULL, NULL);
CREATE TABLE seq (k INTEGER, x INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
INSERT INTO seq SELECT i, i % 7 FROM n;
CREATE TABLE "odd""name" (a INTEGER);
INSERT INTO "odd""name" VALUES (7);
CREATE TABLE "we{ird}:x" (a INTEGER);
