function h = ordomin_plot (out, file)
% ORDOMIN_PLOT  Plot the progress of an ordomin run.
%
%   ordomin_plot (out)
%   ordomin_plot (out, file)
%   h = ordomin_plot (...)
%
%   Draws the best true value and sigma against evaluations, on a log
%   scale, from the out of ORDOMIN or ORDOMIN_RESULT; generations that the
%   ranking model ranked alone are marked, and each restart by a vertical
%   line. With file, the figure is written there (PNG) without being shown
%   (in Octave without a display, through gnuplot). Returns the figure handle.
%
%   See also ORDOMIN, ORDOMIN_RESULT.
%
%   ordo @ORDO_VERSION@
  if nargin < 1 || nargin > 2
    error ('ordomin:nargin', 'ordomin_plot takes 1 or 2 inputs (out, file), got %d', nargin);
  end
  if ~isstruct (out) || ~isfield (out, 'perGeneration')
    error ('ordomin:badOption', 'out must be the fourth output of ordomin');
  end
  to_file = nargin > 1;
  device = '-dpng';
  font_size = 10;
  resolution = '-r80';
  if to_file && exist ('OCTAVE_VERSION', 'builtin')
    % Headless Octave: gnuplot's own PNG terminal, no OpenGL, no Ghostscript.
    warning ('off', 'Octave:gnuplot-graphics');
    warning ('off', 'print:nogs');
    graphics_toolkit ('gnuplot');
    device = '-dpngcairo';
    resolution = '-S720,450';
    font_size = 7;   % gnuplot scales fonts with the image size
  end
  if to_file
    h = figure ('visible', 'off');
  else
    h = figure ();
  end
  per = out.perGeneration;
  best = per.best;
  shown = isfinite (best) & best > 0;
  semilogy (per.evaluations(shown), best(shown), '-', 'linewidth', 1.5);
  hold on;
  semilogy (per.evaluations, per.sigma, '-', 'linewidth', 1.5);
  on = per.onModel;
  if any (on)
    semilogy (per.evaluations(on), per.sigma(on), 'o', 'markersize', 3);
    names = {'best value', 'sigma', 'ranked by the model'};
  else
    names = {'best value', 'sigma'};
  end
  if isfield (out, 'runs')
    limits = ylim ();
    for k = 2:numel (out.runs)
      e = out.runs(k).startEvaluations;
      semilogy ([e e], limits, ':', 'color', [0.6 0.6 0.6]);
    end
  end
  hold off;
  grid on;
  xlabel ('evaluations');
  title (sprintf ('ordomin: %s after %d evaluations', out.stopReason, size (out.history, 1)));
  set (gca, 'FontSize', font_size);
  legend (names, 'FontSize', font_size);
  if to_file
    print (h, device, resolution, file);
    close (h);
  end
end
