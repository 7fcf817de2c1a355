#!/usr/bin/env python3
"""Judges the field model's answer schema with the jsonschema package: reads a
JSON file {"schema": ..., "instances": [...]}, checks that the schema is a
valid JSON Schema (2020-12) and prints, as a JSON list, whether each instance
is valid against it."""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    given = json.load(f)
schema = given["schema"]
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
print(json.dumps([validator.is_valid(instance) for instance in given["instances"]]))
