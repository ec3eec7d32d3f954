function es = ordomin_record (es, previous, rec)
% The state es returned by a step, with the records of the previous state
% and what the step reported appended; prints the step's progress text.
  fprintf ('%s', rec.display);
  es.options = previous.options;
  es.history = [previous.history; rec.history];
  es.generationRows = [previous.generationRows; rec.generations];
  es.runs = [previous.runs, rec.runs];
end
