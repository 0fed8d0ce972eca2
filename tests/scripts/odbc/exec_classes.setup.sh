#!/usr/bin/env bash
# The SQLite database of the data source orvextest.
sqlite3 orvextest.db <"$(dirname "$0")/orvextest.sql"
