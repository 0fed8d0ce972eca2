#!/bin/sh
echo tool 20 Dec 2012
