"""The content build: generators that write the files listed as generated in manifest.json, and
what they share. Run them through scripts/make_content.py, never one by one."""
