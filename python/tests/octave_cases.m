function octave_cases(infile, outfile)
% Runs the calls listed in INFILE through the MEX modules and writes what
% each returned, printed or raised to OUTFILE, every number as the hex of
% its 64 bits (num2hex) and every text as the hex of its bytes, so that the
% Python tests can compare both hosts bit for bit.
%
% INFILE, per call:   case <function> <nargout> <ninputs>
%                     <rows> <cols> <hex> ...      (one line per input)
% OUTFILE, per call:  ok <nargout>, then one line per output:
%                       m <rows> <cols> <hex> ...   a matrix
%                       s <hex of the text>         a string
%                       t <name> <hex of value> ...  a struct of strings
%                     or: error <identifier> <hex of the message>
%                     then: text <hex of the console text>
in = fopen(infile, 'r');
out = fopen(outfile, 'w');
line = fgetl(in);
while ischar(line)
  head = strsplit(strtrim(line));
  fn = head{2};
  nout = str2double(head{3});
  nin = str2double(head{4});
  args = cell(1, nin);
  for k = 1:nin
    words = strsplit(strtrim(fgetl(in)));
    rows = str2double(words{1});
    cols = str2double(words{2});
    if rows * cols == 0
      args{k} = zeros(rows, cols);
    else
      args{k} = reshape(hex2num(words(3:end)), rows, cols);
    end
  end
  results = cell(1, nout);
  err = [];
  text = evalc('try, [results{1:nout}] = feval(fn, args{:}); catch err, end');
  if isempty(err)
    fprintf(out, 'ok %d\n', nout);
    for k = 1:nout
      fprintf(out, '%s\n', encode(results{k}));
    end
  else
    fprintf(out, 'error %s %s\n', err.identifier, hex_text(err.message));
  end
  fprintf(out, 'text %s\n', hex_text(text));
  line = fgetl(in);
end
fclose(in);
fclose(out);
end

function s = encode(v)
if ischar(v)
  s = ['s ' hex_text(v)];
elseif isstruct(v)
  s = 't';
  names = fieldnames(v);
  for k = 1:numel(names)
    s = [s ' ' names{k} ' ' hex_text(v.(names{k}))];
  end
else
  s = sprintf('m %d %d', rows(v), columns(v));
  if ~isempty(v)
    s = [s ' ' strjoin(cellstr(num2hex(v(:)))', ' ')];
  end
end
end

function h = hex_text(text)
h = sprintf('%02x', double(text));
if isempty(h)
  h = '-';
end
end
