% ordofit help (to be written)
